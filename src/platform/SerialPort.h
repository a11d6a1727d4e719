#pragma once
// The serial line to the button. The controller owns one and recreates it through a factory;
// QtSerialPort (platform/qt) is the production port, MemorySerialLink (platform/testing) the
// in-memory one for unit tests.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ostrel {

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens the named port (a device node such as /dev/ttyACM0) at 9600 baud, 8N1, no flow
    // control. Returns false and leaves errorString() set when it cannot.
    virtual bool open(const std::string& portName) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual std::string errorString() const = 0;
    // True when the last open() failed because another program holds the port open (the window
    // then says so instead of asking for the button to be connected).
    virtual bool portInUse() const { return false; }

    // Modem lines. Ports without modem lines (pseudo-terminals) accept and ignore these.
    virtual void setDtr(bool on) = 0;
    virtual void setRts(bool on) = 0;

    virtual void write(std::string_view bytes) = 0;
    virtual void flushInput() = 0;   // drops bytes received but not yet delivered
    virtual void flushOutput() = 0;  // drops bytes written but not yet sent

    // Raised from the event loop with the bytes received, in order.
    std::function<void(std::string_view bytes)> onData;
    // Raised from the event loop when an open port vanishes (device removed, read error). The port
    // is closed by then.
    std::function<void()> onLost;
};

using SerialPortFactory = std::function<std::unique_ptr<SerialPort>()>;

}  // namespace ostrel
