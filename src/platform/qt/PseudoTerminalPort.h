#pragma once
// The simulated button's end of a pseudo-terminal as a SerialPort: reads the master side from Qt's
// loop and writes to it, keeping what the slave side cannot take yet. open() creates a fresh
// pseudo-terminal (its path is slavePath()), close() ends it; that is how the simulator leaves
// and rejoins the bus. Modem lines do not exist here and are ignored.

#include <memory>
#include <string>
#include <string_view>

#include "platform/PseudoTerminal.h"
#include "platform/SerialPort.h"

class QSocketNotifier;

namespace ostrel {

class PseudoTerminalPort final : public SerialPort {
public:
    static constexpr int kDrainPollMs = 10;
    static constexpr int kDrainLimitMs = 1000;
    // Written bytes reach the slave's queue a moment after write() returns: an empty queue counts
    // as read only after this long.
    static constexpr int kDrainMinimumMs = 50;
    // Output kept for a slave side that does not read; beyond this it is dropped, as a device's
    // send buffer overflows.
    static constexpr std::size_t kMaxPendingBytes = 1024 * 1024;

    PseudoTerminalPort();
    ~PseudoTerminalPort() override;
    PseudoTerminalPort(const PseudoTerminalPort&) = delete;
    PseudoTerminalPort& operator=(const PseudoTerminalPort&) = delete;

    // The name is ignored: a new pseudo-terminal is made each time.
    bool open(const std::string& ignoredName = {}) override;
    void close() override;
    bool isOpen() const override { return terminal_.isOpen(); }
    std::string errorString() const override { return error_; }
    const std::string& slavePath() const { return terminal_.slavePath(); }

    // Like close(), but first gives the program on the slave side up to kDrainLimitMs to read what
    // was written, as a real line delivers a device's last answer before the device is gone.
    // open() in the meantime cancels it.
    void closeAfterDrain();

    void setDtr(bool) override {}
    void setRts(bool) override {}

    void write(std::string_view bytes) override;
    void flushInput() override;
    void flushOutput() override { pending_.clear(); }

private:
    void onReadable();
    void onWritable();
    void writePending();
    void drainStep(unsigned generation, int pollsLeft);

    PseudoTerminal terminal_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    std::string pending_;  // bytes the slave side's buffer could not take yet
    std::string error_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // guards the drain's timer calls
    unsigned generation_ = 0;  // counts openings and closings; a stale drain-close does nothing
};

}  // namespace ostrel
