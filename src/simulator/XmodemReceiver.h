#pragma once
// The button's side of an XMODEM-1K transfer: asks with 'C' (CRC mode), takes 128-byte (SOH) and
// 1024-byte (STX) blocks numbered from 1 and wrapping at 255, acknowledges a repeated block and
// drops it, answers a bad CRC or a wrong block number with NAK, gives up after kMaxNaksInRow NAKs
// in a row or on CAN CAN, and ends on EOT with the data, trailing 0x1A padding cut.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "platform/EventLoop.h"
#include "simulator/LinePacer.h"

namespace ostrel::sim {

inline constexpr char kSoh = 0x01;
inline constexpr char kStx = 0x02;
inline constexpr char kEot = 0x04;
inline constexpr char kAck = 0x06;
inline constexpr char kNak = 0x15;
inline constexpr char kCan = 0x18;
inline constexpr char kPad = 0x1A;
inline constexpr char kCrcRequest = 'C';

struct XmodemFaults {
    double corruptRate = 0.0;     // chance per received byte of one flipped bit
    std::uint32_t corruptSeed = 1;
    int dropAck = 0;              // the Nth ACK of the transfer is not sent (0: none)
    bool noC = false;             // never ask for the first block
};

class XmodemReceiver {
public:
    struct Result {
        bool complete = false;    // EOT was acknowledged
        std::string data;         // padding cut
        std::string failure;      // why it ended without EOT
    };

    XmodemReceiver(EventLoop& loop, LinePacer& line, XmodemFaults faults);
    ~XmodemReceiver();
    XmodemReceiver(const XmodemReceiver&) = delete;
    XmodemReceiver& operator=(const XmodemReceiver&) = delete;

    // Raised once per transfer, after the last ACK (or CAN) has been handed to the line.
    std::function<void(const Result&)> onFinished;
    // Raised when, before the first block, a text line arrives instead (the PC gave up
    // and speaks commands again); the transfer is dropped silently and the bytes are handed back.
    std::function<void(std::string_view)> onAbandoned;

    void start();
    void feed(std::string_view bytes);
    void stop();  // ends the transfer without a result (the bus was left, a restart)
    bool active() const { return phase_ != Phase::Idle; }

private:
    enum class Phase { Idle, WaitingFirst, Receiving };

    void takeByte(char byte);
    void blockComplete();
    void acknowledge(bool andFinish);
    void negativeAcknowledge();
    void finish(Result result);
    void abort(const std::string& why, bool sendCancel);
    void askForFirstBlock();
    void armSilenceTimer();
    void startPurge();
    void cancelTimers();

    EventLoop& loop_;
    LinePacer& line_;
    XmodemFaults faults_;
    std::mt19937 random_;

    Phase phase_ = Phase::Idle;
    std::string block_;           // the block being assembled, header included
    std::size_t blockSize_ = 0;   // full length of that block
    std::string data_;
    std::string stray_;           // printable bytes before the first block: maybe a command line
    std::uint8_t lastBlock_ = 0;  // number of the last block taken (0: none yet)
    int naksInRow_ = 0;
    int acksSent_ = 0;
    bool canSeen_ = false;
    bool purging_ = false;
    EventLoop::TimerId cTimer_ = 0;
    EventLoop::TimerId cLimitTimer_ = 0;
    EventLoop::TimerId silenceTimer_ = 0;
    EventLoop::TimerId purgeTimer_ = 0;
};

}  // namespace ostrel::sim
