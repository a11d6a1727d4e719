/*
 * Two SerialPort classes that share state held in MemorySerialLink. A PC port registers itself as
 * openPc_ while it is open, and the one device port counts as open exactly while plugged_ is set.
 * Every write goes through schedule, which cuts the bytes into pieces and starts one loop timer
 * per piece. When a timer fires, deliverToDevice or deliverToPc hands the piece to whichever
 * port's onData is set at that moment. The shared alive_ flag is cleared by the link's destructor,
 * so ports and pending timers can outlive the link without touching it.
 */
#include "platform/testing/MemorySerialLink.h"

namespace ostrel {

class MemorySerialLink::PcPort final : public SerialPort {
public:
    PcPort(MemorySerialLink* link, std::shared_ptr<bool> alive) : link_(link), alive_(std::move(alive)) {}
    ~PcPort() override { close(); }

    // The checks run in a fixed order, so the error reported is the first that applies: a dead
    // link, then a second open, a wrong name, an unplugged device, and last a busy link.
    bool open(const std::string& portName) override {
        if (!*alive_) return fail("link is gone");
        if (open_) return fail("port already open");
        if (portName != link_->portName_) return fail("no such port: " + portName);
        if (!link_->plugged_) return fail("device not present");
        if (link_->openPc_ != nullptr) {
            // fail() clears inUse_, so the busy flag is set after it; this is the only failure
            // that leaves portInUse() true.
            fail("port busy");
            inUse_ = true;
            return false;
        }
        open_ = true;
        error_.clear();
        link_->openPc_ = this;
        return true;
    }
    void close() override {
        if (!open_) return;
        open_ = false;
        // openPc_ is cleared only while the link lives and still names this port, so closing a
        // port that never got the link leaves the open one registered.
        if (*alive_ && link_->openPc_ == this) link_->openPc_ = nullptr;
    }
    bool isOpen() const override { return open_; }
    std::string errorString() const override { return error_; }
    bool portInUse() const override { return inUse_; }
    void setDtr(bool on) override {
        if (open_ && *alive_) link_->dtr_ = on;
    }
    void setRts(bool on) override {
        if (open_ && *alive_) link_->rts_ = on;
    }
    void write(std::string_view bytes) override {
        if (!open_ || !*alive_) return;
        // Bytes are recorded at write time, before delivery, so bytesFromPc() shows them even if
        // the delay has not passed or the device is unplugged when they arrive.
        link_->fromPc_.append(bytes);
        link_->schedule(std::string(bytes), true);
    }
    void flushInput() override {}
    void flushOutput() override {}

    void lose() {
        // The port is closed before onLost runs, so the handler sees isOpen() false and the link
        // no longer pointing here.
        close();
        if (onLost) onLost();
    }

private:
    // Always returns false and clears inUse_, so a busy flag from an earlier attempt does not
    // carry over to a different error.
    bool fail(std::string why) {
        error_ = std::move(why);
        inUse_ = false;
        return false;
    }
    MemorySerialLink* link_;
    std::shared_ptr<bool> alive_;
    bool open_ = false;
    bool inUse_ = false;  // the last open failed because another PC port has the link
    std::string error_;
};

class MemorySerialLink::DevicePort final : public SerialPort {
public:
    explicit DevicePort(MemorySerialLink* link) : link_(link) {}
    bool open(const std::string&) override { return true; }
    void close() override {}
    // open and close change nothing here; openness only follows plug() and unplug(), and writes
    // made while unplugged are dropped, not queued.
    bool isOpen() const override { return link_->plugged_; }
    std::string errorString() const override { return {}; }
    void setDtr(bool) override {}
    void setRts(bool) override {}
    void write(std::string_view bytes) override {
        if (link_->plugged_) link_->schedule(std::string(bytes), false);
    }
    void flushInput() override {}
    void flushOutput() override {}

private:
    MemorySerialLink* link_;
};

MemorySerialLink::MemorySerialLink(EventLoop& loop, std::string portName)
    : loop_(loop),
      portName_(std::move(portName)),
      device_(std::make_unique<DevicePort>(this)),
      alive_(std::make_shared<bool>(true)) {}

MemorySerialLink::~MemorySerialLink() {
    *alive_ = false;
    if (openPc_ != nullptr) openPc_->close();
}

SerialPort& MemorySerialLink::devicePort() { return *device_; }

SerialPortFactory MemorySerialLink::pcPortFactory() {
    // The factory holds the shared alive flag, and PcPort checks it before every use of link_, so
    // ports made or used after the link is destroyed fail with "link is gone".
    return [this, alive = alive_]() -> std::unique_ptr<SerialPort> {
        return std::make_unique<PcPort>(this, alive);
    };
}

void MemorySerialLink::unplug() {
    if (!plugged_) return;
    plugged_ = false;
    if (openPc_ != nullptr) {
        PcPort* port = openPc_;
        // The loss is posted, not raised here. If the port was closed, or another one opened,
        // before the loop runs the call, then openPc_ no longer equals port and nothing is raised.
        loop_.post([this, alive = alive_, port] {
            // Raise port-lost from the loop, as a real port would, if that port is still open.
            if (*alive && openPc_ == port) port->lose();
        });
    }
}

void MemorySerialLink::plug() { plugged_ = true; }

void MemorySerialLink::schedule(std::string bytes, bool toDevice) {
    std::vector<std::string> pieces;
    // Example: with chunkBytes_ 4, a 10-byte write becomes pieces of 4, 4 and 2 bytes. Each gets
    // its own timer with the same delay, started in order, so they arrive in order.
    if (chunkBytes_ == 0 || bytes.size() <= chunkBytes_) {
        pieces.push_back(std::move(bytes));
    } else {
        for (std::size_t at = 0; at < bytes.size(); at += chunkBytes_) pieces.push_back(bytes.substr(at, chunkBytes_));
    }
    for (auto& piece : pieces) {
        loop_.startTimer(delayMs_, [this, alive = alive_, toDevice, piece = std::move(piece)]() mutable {
            if (!*alive) return;
            if (toDevice) deliverToDevice(std::move(piece));
            else deliverToPc(std::move(piece));
        });
    }
}

void MemorySerialLink::deliverToPc(std::string bytes) {
    // The target is chosen when the timer fires: the bytes go to the PC port open then, or are
    // dropped if none is.
    if (openPc_ != nullptr && openPc_->onData) openPc_->onData(bytes);
}

void MemorySerialLink::deliverToDevice(std::string bytes) {
    // Bytes written while plugged are still dropped if the device is unplugged by the time they
    // arrive.
    if (plugged_ && device_->onData) device_->onData(bytes);
}

}  // namespace ostrel
