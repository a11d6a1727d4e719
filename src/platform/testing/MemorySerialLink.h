#pragma once
// Two connected serial ports in memory, for unit tests on virtual time. The device end is one
// port that lives as long as the link; the PC end is made by pcPortFactory() (the controller makes
// a new port whenever it recreates its components) and opens only under the link's name while the
// device is plugged. Bytes travel through posted calls, optionally in small chunks or after a delay.

#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/SerialPort.h"

namespace ostrel {

class MemorySerialLink {
public:
    MemorySerialLink(EventLoop& loop, std::string portName);
    ~MemorySerialLink();

    const std::string& portName() const { return portName_; }

    // The button's side: always open while plugged; writes reach the PC port that is open.
    SerialPort& devicePort();
    // Makes PC-side ports bound to this link.
    SerialPortFactory pcPortFactory();

    // Delivery shaping: 0 = whole writes at once; otherwise at most chunkBytes per delivery.
    void setChunkSize(std::size_t chunkBytes) { chunkBytes_ = chunkBytes; }
    void setDelay(Millis delayMs) { delayMs_ = delayMs; }

    // Unplugging closes the open PC port and raises its onLost; the PC side cannot open until plug().
    void unplug();
    void plug();
    bool plugged() const { return plugged_; }

    // Modem lines as last set by the PC side.
    bool dtr() const { return dtr_; }
    bool rts() const { return rts_; }
    // Every byte the PC side wrote since the link was made.
    const std::string& bytesFromPc() const { return fromPc_; }

    class PcPort;
    class DevicePort;

private:
    friend class PcPort;
    friend class DevicePort;
    void deliverToPc(std::string bytes);
    void deliverToDevice(std::string bytes);
    void schedule(std::string bytes, bool toDevice);

    EventLoop& loop_;
    std::string portName_;
    std::unique_ptr<DevicePort> device_;
    PcPort* openPc_ = nullptr;
    std::shared_ptr<bool> alive_;
    std::size_t chunkBytes_ = 0;
    Millis delayMs_ = 0;
    bool plugged_ = true;
    bool dtr_ = false;
    bool rts_ = false;
    std::string fromPc_;
};

}  // namespace ostrel
