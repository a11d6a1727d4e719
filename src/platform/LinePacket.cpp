#include "platform/LinePacket.h"

#include <utility>

namespace ostrel {

namespace {
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

LinePacket::LinePacket(EventLoop& loop) : loop_(loop), timeOutCount_(loop) {}

LinePacket::~LinePacket() { *alive_ = false; }

void LinePacket::setEnabled(bool enabled) {
    if (inPacketHandler_) {
        handlerDisarmed_ = !enabled;
        if (enabled) handlerNewCount_ = true;
    }
    if (enabled && !enabled_) arm();
    else if (enabled) startTimeOutCount();  // armed already: keep the line, count afresh
    else if (enabled_) disarm();
}

void LinePacket::reset() {
    if (inPacketHandler_) handlerDisarmed_ = true;
    autoEnable_ = false;
    disarm();
}

void LinePacket::setAutoEnable(bool autoEnable) {
    autoEnable_ = autoEnable;
    // Turning AutoEnable on from the packet handler asks for a re-arm after it, even when the
    // handler disarmed the framer first.
    if (autoEnable && inPacketHandler_) handlerDisarmed_ = false;
}

void LinePacket::setTimeOut(int ticks) {
    timeOutTicks_ = ticks < 0 ? 0 : ticks;
    if (inPacketHandler_) handlerNewCount_ = true;
    if (enabled_) startTimeOutCount();
}

void LinePacket::setEndString(std::string endString) { endString_ = std::move(endString); }

void LinePacket::arm() {
    enabled_ = true;
    buffer_.clear();
    discardingOverlong_ = false;
    startTimeOutCount();
}

void LinePacket::rearmUntil(Millis deadline) {
    enabled_ = true;
    buffer_.clear();
    discardingOverlong_ = false;
    countUntil(deadline);
}

void LinePacket::disarm() {
    enabled_ = false;
    buffer_.clear();
    discardingOverlong_ = false;
    timeOutCount_.cancel();
    deadline_ = 0;
}

void LinePacket::startTimeOutCount() {
    const Millis ms = ticksToMillis(timeOutTicks_);
    countUntil(ms > 0 ? loop_.now() + ms : 0);
}

void LinePacket::countUntil(Millis deadline) {
    deadline_ = deadline;
    if (deadline == 0) {
        timeOutCount_.cancel();
        return;
    }
    const Millis left = deadline - loop_.now();
    timeOutCount_.start(left > 0 ? left : 0, [this] { onTimeOutExpired(); });
}

void LinePacket::onTimeOutExpired() {
    disarm();
    // A copy, so that the handler may reassign OnTimeout or destroy the framer.
    if (auto handler = OnTimeout) handler();
}

void LinePacket::feed(std::string_view bytes) {
    if (!enabled_ || bytes.empty()) return;
    // Our own copy: a handler may free whatever the caller's bytes live in.
    const std::string chunk(bytes);
    for (std::size_t i = 0; i < chunk.size() && enabled_; ++i) {
        if (take(chunk[i]) && !deliver()) return;
    }
}

bool LinePacket::take(char byte) {
    buffer_.push_back(byte);
    const bool atEnd = !endString_.empty() && endsWith(buffer_, endString_);
    if (discardingOverlong_) {
        if (atEnd) {
            buffer_.clear();
            discardingOverlong_ = false;
        } else if (buffer_.size() >= endString_.size()) {
            // Only the bytes that may start the end string matter while skipping.
            buffer_.erase(0, buffer_.size() - (endString_.empty() ? 0 : endString_.size() - 1));
        }
        return false;
    }
    if (atEnd) return true;
    if (buffer_.size() >= kMaxPacketBytes) {
        // No room left for an end string: this packet can only end overlong. Skip it.
        discardingOverlong_ = true;
        buffer_.erase(0, buffer_.size() - (endString_.empty() ? 0 : endString_.size() - 1));
    }
    return false;
}

bool LinePacket::deliver() {
    const std::string packet = std::move(buffer_);
    const Millis deadline = deadline_;  // the wait this packet came in
    disarm();

    const auto alive = alive_;
    const bool outerInHandler = inPacketHandler_;
    const bool outerDisarmed = handlerDisarmed_;
    const bool outerNewCount = handlerNewCount_;
    inPacketHandler_ = true;
    handlerDisarmed_ = false;
    handlerNewCount_ = false;
    if (auto handler = OnStringPacket) handler(packet);
    if (!*alive) return false;

    const bool stayIdle = handlerDisarmed_;
    const bool newCount = handlerNewCount_;
    inPacketHandler_ = outerInHandler;
    handlerDisarmed_ = outerDisarmed;
    handlerNewCount_ = outerNewCount;
    if (!enabled_ && autoEnable_ && !stayIdle) {
        // A packet that did not end the wait leaves its time-out where it was.
        if (newCount) arm();
        else rearmUntil(deadline);
    }
    return true;
}

}  // namespace ostrel
