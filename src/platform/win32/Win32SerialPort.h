#pragma once
// The serial port on Windows: \\.\COMn at 9600 baud, 8N1, no flow control. A thread of the port's
// own reads the line and hands what arrives to the event loop, so onData and onLost come on the
// loop's thread like every other event. Writes are queued and sent by the same thread, so a command
// never blocks the loop while the line is slow.
// DTR and RTS go through EscapeCommFunction; a line without them (a pseudo-terminal under Wine)
// refuses, and that is not an error. A read or write that fails because the device went closes the
// port and raises onLost once.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/EventLoop.h"
#include "platform/SerialPort.h"

namespace ostrel::win32 {

class Win32EventLoop;

class Win32SerialPort final : public SerialPort {
public:
    static constexpr std::uint32_t kBaudRate = 9600;
    // The driver's receive and send queues, as large as the largest thing sent (an XMODEM-1K block).
    static constexpr std::uint32_t kQueueBytes = 1030;
    // How long a read waits for a first byte before the line's thread looks at the write queue and
    // the stop event again: bounds how long a write waits to be sent and closing waits for the thread.
    static constexpr std::uint32_t kReadWaitMs = 20;
    // How long close() lets written bytes leave (a full 1030-byte queue at 9600 baud takes 1.1 s).
    static constexpr Millis kCloseDrainMs = 1500;
    static constexpr Millis kCloseDrainPollMs = 10;

    explicit Win32SerialPort(Win32EventLoop& loop);
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    // portName is "COM5" (or already "\\.\COM5").
    bool open(const std::string& portName) override;
    void close() override;
    bool isOpen() const override;
    std::string errorString() const override { return error_; }

    void setDtr(bool on) override;
    void setRts(bool on) override;

    void write(std::string_view bytes) override;
    void flushInput() override;
    void flushOutput() override;

    static SerialPortFactory factory(Win32EventLoop& loop);

    // "\\.\COM12" for "COM12": the name CreateFile needs for every port number.
    static std::string DevicePath(const std::string& portName);

    struct Link;  // what the port shares with its reader thread

private:
    void closeLink(bool drain);
    void applyModemLine(bool on, unsigned setFunction, unsigned clearFunction);
    void deliver(std::uint64_t opening, std::uint64_t inputGeneration, std::string bytes);
    void lose(std::uint64_t opening, std::string reason);

    Win32EventLoop& loop_;
    std::shared_ptr<Link> link_;  // null while closed
    std::string error_;
    bool dtr_ = false;
    bool rts_ = false;
    std::uint64_t opening_ = 0;  // tells this opening's events from an earlier one's
};

}  // namespace ostrel::win32
