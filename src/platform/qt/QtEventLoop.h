#pragma once
// EventLoop on Qt's loop. One single-shot QTimer wakes the loop for the earliest due call; the
// calls themselves wait in our own queue, so calls due at the same moment run in the order they
// were started (Qt gives no such promise for separate timers).

#include <map>
#include <memory>
#include <utility>

#include "platform/EventLoop.h"

class QTimer;

namespace ostrel {

class QtEventLoop final : public EventLoop {
public:
    QtEventLoop();
    ~QtEventLoop() override;
    QtEventLoop(const QtEventLoop&) = delete;
    QtEventLoop& operator=(const QtEventLoop&) = delete;

    TimerId startTimer(Millis delayMs, std::function<void()> fn) override;
    void cancelTimer(TimerId id) override;
    Millis now() const override;
    void sleep(Millis ms) override;

private:
    void runDue();
    void rearmWakeUp();

    using Key = std::pair<Millis, TimerId>;  // (due time, start order)
    std::map<Key, std::function<void()>> queue_;
    std::map<TimerId, Millis> dueOf_;
    TimerId nextId_ = 1;
    std::unique_ptr<QTimer> wakeUp_;
    Millis wakeUpDue_ = 0;  // due time the wake-up timer is set for, while it runs
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ostrel
