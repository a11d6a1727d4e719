/*
 * A test loop whose clock moves only when told: timers sit in queue_ by due time then id, dueOf_
 * maps an id back to its key for cancelling, and runNext fires the earliest timer not past a
 * deadline.
 */
#include "platform/testing/ManualEventLoop.h"

namespace ostrel {

EventLoop::TimerId ManualEventLoop::startTimer(Millis delayMs, std::function<void()> fn) {
    // 5 ms becomes 5000 microseconds.
    return startTimerMicros(delayMs * 1000, std::move(fn));
}

EventLoop::TimerId ManualEventLoop::startTimerMicros(Micros delayUs, std::function<void()> fn) {
    const TimerId id = nextId_++;
    // Negative delays are clamped to now; equal due times run in start order, as ids only grow.
    const Micros due = nowUs_ + (delayUs < 0 ? 0 : delayUs);
    queue_.emplace(Key{due, id}, std::move(fn));
    dueOf_.emplace(id, due);
    return id;
}

void ManualEventLoop::cancelTimer(TimerId id) {
    auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return;
    queue_.erase(Key{it->second, id});
    dueOf_.erase(it);
}

bool ManualEventLoop::runNext(Micros deadline) {
    if (queue_.empty()) return false;
    auto first = queue_.begin();
    if (first->first.first > deadline) return false;
    if (first->first.first > nowUs_) nowUs_ = first->first.first;
    // Move the call out before running it: it may start or cancel timers, or destroy its owner.
    auto fn = std::move(first->second);
    dueOf_.erase(first->first.second);
    queue_.erase(first);
    if (fn) fn();
    return true;
}

void ManualEventLoop::advanceMicros(Micros us) {
    const Micros deadline = nowUs_ + us;
    while (runNext(deadline)) {
    }
    // With nothing left due, the clock still ends at the deadline.
    if (nowUs_ < deadline) nowUs_ = deadline;
}

bool ManualEventLoop::advanceUntil(const std::function<bool()>& pred, Millis limitMs) {
    const Micros deadline = nowUs_ + limitMs * 1000;
    while (!pred()) {
        if (!runNext(deadline)) {
            if (nowUs_ < deadline) nowUs_ = deadline;
            // On timeout, pred is asked once more after the clock reaches the deadline.
            return pred();
        }
    }
    return true;
}

}  // namespace ostrel
