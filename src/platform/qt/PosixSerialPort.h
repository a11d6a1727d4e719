#pragma once
// The production serial port on Linux: the device node opened by us and run on Qt's loop
// (QSocketNotifier), 9600 baud, 8N1, no flow control, raw. It exists because QSerialPort locks a
// port with a file in the shared lock folder (/var/lock): any local user could stop every
// technician from opening a port by leaving such a file there. Here the open file itself is the
// lock: flock() on the descriptor, which a second program (root included) cannot take while we
// hold it, and TIOCEXCL, which keeps further opens out. Both end with the descriptor, so nothing
// is left behind when a program dies.
//
// It behaves as QtSerialPort does: modem lines are set when the port has them (pseudo-terminals
// have none, and that is not an error), and a port that vanishes while open (the button
// unplugged, the simulator gone) closes and raises onLost once, from the loop.

#include <memory>
#include <string>
#include <string_view>

#include "platform/SerialPort.h"

class QSocketNotifier;

namespace ostrel {

class PosixSerialPort final : public SerialPort {
public:
    static constexpr int kBaudRate = 9600;
    // How long close() waits for written bytes to leave (a full 1030-byte buffer at 9600 baud
    // takes about 1.1 s).
    static constexpr int kCloseDrainMs = 1500;
    // The reason open() gives when another program holds the port.
    static constexpr const char* kBusyText = "the port is busy: another program has it open";

    PosixSerialPort();
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    bool open(const std::string& portName) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    std::string errorString() const override { return error_; }
    bool portInUse() const override { return inUse_; }

    void setDtr(bool on) override;
    void setRts(bool on) override;

    void write(std::string_view bytes) override;
    void flushInput() override;
    void flushOutput() override;

    static SerialPortFactory factory();

private:
    bool configure();
    void applyModemLines();
    void onReadable();
    void writePending();
    void drainBeforeClose();
    void lose(int error);

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::string pending_;  // bytes the driver could not take yet
    std::string error_;
    bool dtr_ = false;
    bool rts_ = false;
    bool inUse_ = false;  // the last open failed: another program holds the port
    unsigned openCount_ = 0;  // tells a loss of this opening from one of an earlier opening
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // guards calls queued on the loop
};

}  // namespace ostrel
