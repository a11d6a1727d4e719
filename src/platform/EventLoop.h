#pragma once
// The event loop the logic runs on: one-shot timers, posted calls, a clock and a blocking sleep.
// Production code uses QtEventLoop (platform/qt); tests use ManualEventLoop (virtual time).

#include <cstdint>
#include <functional>

namespace ostrel {

using Millis = std::int64_t;
using Micros = std::int64_t;

class EventLoop {
public:
    using TimerId = std::uint64_t;  // 0 is never a valid id

    virtual ~EventLoop() = default;

    // Calls fn once, delayMs from now, unless cancelled first. Timers due at the same moment fire
    // in the order they were started.
    virtual TimerId startTimer(Millis delayMs, std::function<void()> fn) = 0;
    virtual void cancelTimer(TimerId id) = 0;
    // Calls fn from the loop as soon as possible, after the current handler has returned.
    virtual void post(std::function<void()> fn) { startTimer(0, std::move(fn)); }
    // Monotonic milliseconds.
    virtual Millis now() const = 0;
    // The same clock in microseconds, and a timer on it, for what must happen between two
    // millisecond ticks (a byte on a 9600-baud line takes 1.04 ms). A loop without a finer clock
    // rounds the delay up to whole milliseconds.
    virtual Micros nowMicros() const { return now() * 1000; }
    virtual TimerId startTimerMicros(Micros delayUs, std::function<void()> fn) {
        return startTimer(delayUs <= 0 ? 0 : (delayUs + 999) / 1000, std::move(fn));
    }
    // A plain blocking wait: no events are delivered meanwhile.
    virtual void sleep(Millis ms) = 0;
};

// A repeating timer with interval, enabled flag and handler, as the windows and the controller use
// them. Enabling an enabled timer changes nothing; changing the interval of an enabled timer
// restarts its count. Destroying the timer cancels it, so a timer never fires for a dead owner.
class Timer {
public:
    explicit Timer(EventLoop& loop, Millis intervalMs = 1000, std::function<void()> onTimer = {});
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void setInterval(Millis ms);
    Millis interval() const { return interval_; }
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void start() { setEnabled(true); }
    void stop() { setEnabled(false); }
    // An enabled timer whose ticks would have nothing to do stops waking the loop; it stays
    // enabled, and wake() (or start()) lets it tick again from then on. stop() ends the rest too.
    void rest();
    void wake();
    bool resting() const { return resting_; }

    std::function<void()> OnTimer;

private:
    void arm();
    void disarm();
    void fire();

    EventLoop& loop_;
    Millis interval_;
    bool enabled_ = false;
    bool resting_ = false;
    EventLoop::TimerId pending_ = 0;
};

// A one-shot timer owned by an object: cancelled when the object (and with it this handle) dies.
class OneShot {
public:
    explicit OneShot(EventLoop& loop) : loop_(loop) {}
    ~OneShot() { cancel(); }
    OneShot(const OneShot&) = delete;
    OneShot& operator=(const OneShot&) = delete;

    void start(Millis delayMs, std::function<void()> fn);  // replaces a pending call
    void cancel();
    bool pending() const { return id_ != 0; }

private:
    EventLoop& loop_;
    EventLoop::TimerId id_ = 0;
};

}  // namespace ostrel
