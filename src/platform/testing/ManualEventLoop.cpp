#include "platform/testing/ManualEventLoop.h"

namespace ostrel {

EventLoop::TimerId ManualEventLoop::startTimer(Millis delayMs, std::function<void()> fn) {
    const TimerId id = nextId_++;
    const Millis due = now_ + (delayMs < 0 ? 0 : delayMs);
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

bool ManualEventLoop::runNext(Millis deadline) {
    if (queue_.empty()) return false;
    auto first = queue_.begin();
    if (first->first.first > deadline) return false;
    if (first->first.first > now_) now_ = first->first.first;
    // Move the call out before running it: it may start or cancel timers, or destroy its owner.
    auto fn = std::move(first->second);
    dueOf_.erase(first->first.second);
    queue_.erase(first);
    if (fn) fn();
    return true;
}

void ManualEventLoop::advance(Millis ms) {
    const Millis deadline = now_ + ms;
    while (runNext(deadline)) {
    }
    if (now_ < deadline) now_ = deadline;
}

bool ManualEventLoop::advanceUntil(const std::function<bool()>& pred, Millis limitMs) {
    const Millis deadline = now_ + limitMs;
    while (!pred()) {
        if (!runNext(deadline)) {
            if (now_ < deadline) now_ = deadline;
            return pred();
        }
    }
    return true;
}

}  // namespace ostrel
