#pragma once
// Several simulated buttons on one virtual time, as buttons on a USB hub: each on its own in-memory
// line, port name (/dev/ttyACM0, /dev/ttyACM1, ...) and location (1-1.1, 1-1.2, ...), all listed by
// one device source, and one
// port factory whose ports reach whichever button's line they are opened on. For tests of batch
// work and the station.

#include <memory>
#include <string>
#include <vector>

#include "platform/testing/ManualEventLoop.h"
#include "platform/testing/MemorySerialLink.h"
#include "platform/testing/ScriptedDeviceSource.h"
#include "simulator/SimulatedButton.h"

namespace ostrel::sim {

class InProcessButtons {
public:
    InProcessButtons() = default;
    InProcessButtons(const InProcessButtons&) = delete;
    InProcessButtons& operator=(const InProcessButtons&) = delete;

    // A new button on the next port name; plugged in (announced when announce) unless told not.
    SimulatedButton& add(SimOptions options = {}, bool plugged = true, bool announce = false);
    // A new button listed and announced at once whose port opens only readyAfterMs later, as a
    // port that has just appeared and is still being set up.
    SimulatedButton& addWithSlowPort(Millis readyAfterMs, SimOptions options = {});

    ManualEventLoop& loop() { return loop_; }
    SerialPortFactory portFactory();
    DeviceSource& deviceSource() { return source_; }
    ScriptedDeviceSource& scriptedSource() { return source_; }
    std::size_t size() const { return buttons_.size(); }
    SimulatedButton& button(std::size_t index) { return buttons_[index]->button; }
    const std::string& portName(std::size_t index) const { return buttons_[index]->link.portName(); }

private:
    struct Line {
        Line(EventLoop& loop, std::string portName, SimOptions options)
            : link(loop, std::move(portName)), button(loop, link.devicePort(), std::move(options)) {}
        MemorySerialLink link;
        SimulatedButton button;
    };
    class RoutingPort;
    // The listing of the next button to be added.
    PresentDevice nextDevice() const;
    // A new button's line, its plug and unplug wired to the listing.
    Line& addLine(SimOptions options, const PresentDevice& device);

    ManualEventLoop loop_;
    ScriptedDeviceSource source_;
    std::vector<std::unique_ptr<Line>> buttons_;
};

}  // namespace ostrel::sim
