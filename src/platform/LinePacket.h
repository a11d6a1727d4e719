#pragma once
// The answer-line framer. While armed it collects received bytes into a packet that starts with
// any byte and ends with the end string (CR for answer lines, "CCC" while a write request waits for
// the receiver's handshake), and hands the whole packet, end string included, to OnStringPacket.
// While disarmed, received bytes are dropped.
//
// Arming and re-arming:
// - setEnabled(true) arms a disarmed framer with an empty buffer, and starts the time-out count
//   afresh whether the framer was armed or not (on an armed framer a partly collected line is
//   kept). A command that is sent arms the framer this way, so its wait counts from its sending.
// - Delivering a packet disarms. After OnStringPacket returns, the framer re-arms itself when
//   AutoEnable is on and it is not armed already, unless the handler called setEnabled(false)
//   and did not turn AutoEnable on again afterwards. So a handler that sets Enabled and
//   AutoEnable false leaves the framer idle, and one that then sets AutoEnable true again gets a
//   re-armed framer once it returns.
// - That automatic re-arm goes on with the count that was running: a line that answers nothing
//   does not extend the wait. Only an explicit arming, or a new TimeOut set in the handler,
//   starts a new count.
// - OnTimeout fires when no packet has completed within TimeOut ticks of the last explicit
//   arming; the framer is disarmed by then and stays so unless the handler arms it.
// - reset() disarms and forgets everything collected: for a line that was closed or opened.
// Bytes that follow a packet in the same chunk go on being framed while armed, dropped otherwise.
// A packet that grows past kMaxPacketBytes without its end string is dropped up to and including
// its end string, so the tail of an overlong line never passes for an answer.
// The owner may destroy the framer from inside either handler.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/EventLoop.h"

namespace ostrel {

class LinePacket {
public:
    static constexpr double kTicksPerSecond = 18.2;
    static constexpr std::size_t kMaxPacketBytes = 4096;

    // Milliseconds of a time-out given in ticks of 1/18.2 s, rounded to the nearest millisecond
    // (550 ticks -> 30220 ms). Zero or negative ticks mean no time-out.
    static constexpr Millis ticksToMillis(int ticks) {
        if (ticks <= 0) return 0;
        return static_cast<Millis>(ticks * 1000.0 / kTicksPerSecond + 0.5);
    }

    explicit LinePacket(EventLoop& loop);
    ~LinePacket();
    LinePacket(const LinePacket&) = delete;
    LinePacket& operator=(const LinePacket&) = delete;

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    // Disarms, AutoEnable off, buffer emptied: nothing of an earlier line reaches a later packet.
    void reset();
    void setAutoEnable(bool autoEnable);
    bool autoEnable() const { return autoEnable_; }
    // Ticks of 1/18.2 s; 0 = none. Changing it on an armed framer starts the count again.
    void setTimeOut(int ticks);
    int timeOut() const { return timeOutTicks_; }
    // An empty end string never completes a packet (only the time-out ends the wait).
    void setEndString(std::string endString);
    const std::string& endString() const { return endString_; }

    // Bytes received from the port, in order.
    void feed(std::string_view bytes);

    std::function<void(const std::string& data)> OnStringPacket;
    std::function<void()> OnTimeout;

private:
    void arm();
    // Arms again after a packet, going on with the count that ends at deadline.
    void rearmUntil(Millis deadline);
    void disarm();
    void startTimeOutCount();
    void countUntil(Millis deadline);
    void onTimeOutExpired();
    // Appends one byte; returns true when it completed a packet.
    bool take(char byte);
    // Hands a completed packet over; returns false when the handler destroyed the framer.
    bool deliver();

    EventLoop& loop_;
    OneShot timeOutCount_;
    Millis deadline_ = 0;  // when the running count ends; 0 when none runs
    bool enabled_ = false;
    bool autoEnable_ = false;
    int timeOutTicks_ = 0;
    std::string endString_ = "\r";
    std::string buffer_;
    bool discardingOverlong_ = false;  // an overlong packet is being skipped up to its end string

    bool inPacketHandler_ = false;
    bool handlerDisarmed_ = false;  // the packet handler asked for the framer to stay idle
    bool handlerNewCount_ = false;  // the packet handler armed the framer or set a new TimeOut
    // Cleared by the destructor: a handler that destroyed the framer is noticed after it returns.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ostrel
