#pragma once
// EventLoop on Qt's loop. One wake-up wakes the loop for the earliest due call; the calls
// themselves wait in our own queue, so calls due at the same moment run in the order they were
// started (Qt gives no such promise for separate timers). Due times are microseconds of the
// monotonic clock: on Linux the wake-up is a timerfd set to the due time itself (Qt's timers count
// whole milliseconds), elsewhere a precise QTimer rounded up to the next millisecond.

#include <map>
#include <memory>
#include <utility>

#include "platform/EventLoop.h"

class QTimer;
class QSocketNotifier;

namespace ostrel {

class QtEventLoop final : public EventLoop {
public:
    QtEventLoop();
    ~QtEventLoop() override;
    QtEventLoop(const QtEventLoop&) = delete;
    QtEventLoop& operator=(const QtEventLoop&) = delete;

    TimerId startTimer(Millis delayMs, std::function<void()> fn) override;
    TimerId startTimerMicros(Micros delayUs, std::function<void()> fn) override;
    void cancelTimer(TimerId id) override;
    Millis now() const override;
    Micros nowMicros() const override;
    void sleep(Millis ms) override;

private:
    void runDue();
    void rearmWakeUp();
    void setWakeUp(Micros due);
    void stopWakeUp();

    using Key = std::pair<Micros, TimerId>;  // (due time, start order)
    std::map<Key, std::function<void()>> queue_;
    std::map<TimerId, Micros> dueOf_;
    TimerId nextId_ = 1;
    int wakeUpFd_ = -1;                            // the timerfd, when the system has one
    std::unique_ptr<QSocketNotifier> wakeUpNotifier_;
    std::unique_ptr<QTimer> wakeUpTimer_;          // otherwise
    bool wakeUpSet_ = false;
    Micros wakeUpDue_ = 0;  // due time the wake-up is set for, while it is set
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ostrel
