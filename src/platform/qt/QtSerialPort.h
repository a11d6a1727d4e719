#pragma once
// The serial port on QSerialPort at 9600 baud, 8N1, no flow control (where Qt's lock is not taken
// through a shared folder; on Linux factory() gives PosixSerialPort instead). Modem lines are set
// when the port has them; pseudo-terminals have none, and that is not an error. A port that
// vanishes while open (the button unplugged, the simulator gone) closes and raises onLost once.

#include <memory>
#include <string_view>
#include <string>

#include "platform/SerialPort.h"

class QSerialPort;

namespace ostrel {

class QtSerialPort final : public SerialPort {
public:
    static constexpr int kBaudRate = 9600;
    // How long close() waits for written bytes to leave (a full 1030-byte buffer at 9600 baud
    // takes about 1.1 s); without the wait Qt drops them.
    static constexpr int kCloseDrainMs = 1500;

    QtSerialPort();
    ~QtSerialPort() override;
    QtSerialPort(const QtSerialPort&) = delete;
    QtSerialPort& operator=(const QtSerialPort&) = delete;

    bool open(const std::string& portName) override;
    void close() override;
    bool isOpen() const override;
    std::string errorString() const override { return error_; }
    bool portInUse() const override { return inUse_; }

    void setDtr(bool on) override;
    void setRts(bool on) override;

    void write(std::string_view bytes) override;
    void flushInput() override;
    void flushOutput() override;

    // The production port of this system: on Linux PosixSerialPort (QSerialPort would lock the port
    // through a file in the shared lock folder, which any local user can plant), elsewhere this.
    static SerialPortFactory factory();

private:
    void onReadyRead();
    void onPortError(int error);
    void applyModemLines();
    void loseOnce();

    std::unique_ptr<QSerialPort> port_;
    std::string error_;
    bool dtr_ = false;
    bool rts_ = false;
    bool inUse_ = false;              // the last open failed: another program holds the port
    bool lost_ = false;               // the loss has been seen; onLost follows from the loop
    bool settingModemLines_ = false;  // errors from the modem-line calls are not losses
    unsigned openCount_ = 0;          // tells a loss of this opening from one of an earlier opening
    // >0 while a signal of port_ is being handled; shared, since the handler may destroy this.
    std::shared_ptr<int> signalDepth_ = std::make_shared<int>(0);
};

}  // namespace ostrel
