/*
 * Backs the several-button rig. Each add creates a heap-held Line, which is a link plus a button.
 * The line's plug and unplug change its link and post changes to the shared listing. The single
 * port factory hands out RoutingPorts, which pick a line by port name only when opened. Port names
 * and hub locations are derived from the number of lines so far, so nextDevice must run before the
 * new line is pushed.
 */
#include "simulator/testing/InProcessButtons.h"

namespace ostrel::sim {

// A PC-side port that becomes the port of the line it is opened on.
class InProcessButtons::RoutingPort final : public SerialPort {
public:
    explicit RoutingPort(InProcessButtons& owner) : owner_(owner) {}

    // Searches every line on each open, and a reopen first drops the previous inner port. An
    // unknown name leaves inner_ null, so open fails and the other calls do nothing.
    bool open(const std::string& portName) override {
        inner_.reset();
        for (auto& line : owner_.buttons_)
            if (line->link.portName() == portName) inner_ = line->link.pcPortFactory()();
        if (!inner_) {
            error_ = "no such port: " + portName;
            return false;
        }
        // Forwards through this port's own callbacks as they are at call time, so handlers set
        // after open still get data and losses.
        inner_->onData = [this](std::string_view bytes) {
            if (onData) onData(bytes);
        };
        inner_->onLost = [this] {
            if (onLost) onLost();
        };
        return inner_->open(portName);
    }
    void close() override {
        if (inner_) inner_->close();
    }
    bool isOpen() const override { return inner_ && inner_->isOpen(); }
    // Without an inner port, the text is the one left by the last failed lookup.
    std::string errorString() const override { return inner_ ? inner_->errorString() : error_; }
    void setDtr(bool on) override {
        if (inner_) inner_->setDtr(on);
    }
    void setRts(bool on) override {
        if (inner_) inner_->setRts(on);
    }
    void write(std::string_view bytes) override {
        if (inner_) inner_->write(bytes);
    }
    void flushInput() override {
        if (inner_) inner_->flushInput();
    }
    void flushOutput() override {
        if (inner_) inner_->flushOutput();
    }

private:
    InProcessButtons& owner_;
    std::unique_ptr<SerialPort> inner_;
    std::string error_;
};

PresentDevice InProcessButtons::nextDevice() const {
    // Counts lines before the push. With two lines already added, the next is /dev/ttyACM2 at
    // location 1-1.3.
    PresentDevice device = ScriptedDeviceSource::deviceOn("/dev/ttyACM" + std::to_string(buttons_.size()));
    // Each in its own socket of the hub, as USB buttons are listed.
    device.location = "1-1." + std::to_string(buttons_.size() + 1);
    return device;
}

InProcessButtons::Line& InProcessButtons::addLine(SimOptions options, const PresentDevice& device) {
    // Held by unique_ptr so the &line captures below stay valid when the vector grows.
    buttons_.push_back(std::make_unique<Line>(loop_, device.portName, std::move(options)));
    Line& line = *buttons_.back();
    line.button.onUnplug = [this, &line] {
        line.link.unplug();
        loop_.post([this, &line] { source_.remove(line.link.portName()); });
    };
    line.button.onPlug = [this, &line, device] {
        line.link.plug();
        // Captures the listing by value, so re-plugging lists the same port name and location
        // again.
        loop_.post([this, device] { source_.add(device); });
    };
    return line;
}

SimulatedButton& InProcessButtons::add(SimOptions options, bool plugged, bool announce) {
    const PresentDevice device = nextDevice();
    Line& line = addLine(std::move(options), device);
    if (!plugged) {
        line.button.unplug();
        // Drains the posted removal at once, so a button that starts unplugged raises no message
        // later.
        loop_.runPending();
    } else {
        source_.add(device, announce);
    }
    return line.button;
}

SimulatedButton& InProcessButtons::addWithSlowPort(Millis readyAfterMs, SimOptions options) {
    const PresentDevice device = nextDevice();
    Line& line = addLine(std::move(options), device);
    // The device is listed and announced while its port cannot be opened, until the timer plugs
    // the link back readyAfterMs later.
    line.link.unplug();
    source_.add(device, true);
    loop_.startTimer(readyAfterMs, [&line] { line.link.plug(); });
    return line.button;
}

SerialPortFactory InProcessButtons::portFactory() {
    return [this] { return std::unique_ptr<SerialPort>(std::make_unique<RoutingPort>(*this)); };
}

}  // namespace ostrel::sim
