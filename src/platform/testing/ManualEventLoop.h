#pragma once
// Virtual time for unit tests: nothing sleeps for real. advance(ms) fires every call that falls
// due within the next ms milliseconds, in time order, ties in the order they were started. The
// clock counts microseconds, so calls started with startTimerMicros fall between milliseconds.

#include <functional>
#include <map>
#include <utility>

#include "platform/EventLoop.h"

namespace ostrel {

class ManualEventLoop final : public EventLoop {
public:
    TimerId startTimer(Millis delayMs, std::function<void()> fn) override;
    TimerId startTimerMicros(Micros delayUs, std::function<void()> fn) override;
    void cancelTimer(TimerId id) override;
    Millis now() const override { return nowUs_ / 1000; }
    Micros nowMicros() const override { return nowUs_; }
    // A blocking sleep lets time pass without delivering anything.
    void sleep(Millis ms) override { nowUs_ += ms * 1000; }

    // Runs everything due up to now + ms, then sets the clock to now + ms.
    void advance(Millis ms) { advanceMicros(ms * 1000); }
    void advanceMicros(Micros us);
    // Runs what is due now (posted calls included) without moving the clock.
    void runPending() { advance(0); }
    // Runs calls in time order until pred() holds or the clock would pass now + limitMs.
    // Returns pred(); the clock stops where pred became true.
    bool advanceUntil(const std::function<bool()>& pred, Millis limitMs);
    // Number of calls waiting.
    std::size_t pendingCount() const { return queue_.size(); }

private:
    bool runNext(Micros deadline);  // runs the earliest call due by deadline; false when none

    using Key = std::pair<Micros, TimerId>;  // (due time, start order)
    std::map<Key, std::function<void()>> queue_;
    std::map<TimerId, Micros> dueOf_;
    Micros nowUs_ = 0;
    TimerId nextId_ = 1;
};

}  // namespace ostrel
