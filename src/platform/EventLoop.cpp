/*
 * Builds the repeating Timer and the OneShot on EventLoop's one-shot timers. Each remembers the id
 * of its single pending loop timer, cancels it before starting another, and clears it when the
 * call runs. That way at most one loop timer per object is outstanding, and the destructor's
 * cancel reaches it.
 */
#include "platform/EventLoop.h"

namespace ostrel {

Timer::Timer(EventLoop& loop, Millis intervalMs, std::function<void()> onTimer)
    : OnTimer(std::move(onTimer)), loop_(loop), interval_(intervalMs) {}

Timer::~Timer() { disarm(); }

void Timer::setInterval(Millis ms) {
    if (ms == interval_) return;
    interval_ = ms;
    // A disabled or resting timer only stores the new interval, which takes effect at its next
    // arm.
    if (enabled_ && !resting_) {
        disarm();
        arm();
    }
}

void Timer::setEnabled(bool enabled) {
    // Enabling a resting timer wakes it, although enabled_ is already true.
    if (enabled && resting_) return wake();
    if (enabled == enabled_) return;
    enabled_ = enabled;
    resting_ = false;
    if (enabled_) arm();
    else disarm();
}

void Timer::rest() {
    if (!enabled_ || resting_) return;
    resting_ = true;
    disarm();
}

void Timer::wake() {
    if (!resting_) return;
    resting_ = false;
    arm();
}

void Timer::arm() {
    // An interval of zero or less arms nothing, so the timer stays enabled but never fires.
    if (interval_ > 0) pending_ = loop_.startTimer(interval_, [this] { fire(); });
}

void Timer::disarm() {
    if (pending_ != 0) loop_.cancelTimer(pending_);
    pending_ = 0;
}

void Timer::fire() {
    pending_ = 0;
    arm();  // re-arm first: the handler may stop, restart or re-time the timer
    if (OnTimer) OnTimer();
}

void OneShot::start(Millis delayMs, std::function<void()> fn) {
    cancel();
    id_ = loop_.startTimer(delayMs, [this, fn = std::move(fn)] {
        // The id is cleared before fn runs, so fn may start this OneShot again without cancelling
        // its new call.
        id_ = 0;
        fn();
    });
}

void OneShot::cancel() {
    if (id_ != 0) loop_.cancelTimer(id_);
    id_ = 0;
}

}  // namespace ostrel
