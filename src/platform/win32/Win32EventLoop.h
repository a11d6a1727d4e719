#pragma once
// The event loop of a Windows program without Qt: timers, posted calls, the serial port's events
// and the thread's window messages (the device window's WM_DEVICECHANGE), all delivered on the one
// thread that runs the loop. Other threads (the serial port's reader) hand work over with
// postFromAnyThread, which wakes the loop.

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "platform/EventLoop.h"

namespace ostrel::win32 {

class Win32EventLoop final : public EventLoop {
public:
    Win32EventLoop();
    ~Win32EventLoop() override;
    Win32EventLoop(const Win32EventLoop&) = delete;
    Win32EventLoop& operator=(const Win32EventLoop&) = delete;

    TimerId startTimer(Millis delayMs, std::function<void()> fn) override;
    void cancelTimer(TimerId id) override;
    Millis now() const override;
    void sleep(Millis ms) override;

    // From any thread: fn runs on the loop's thread, after what is already queued.
    void postFromAnyThread(std::function<void()> fn);

    // Delivers events until done() holds. done() is checked before the first wait and after every
    // delivered event; whoever waits arms a timer first, so that it comes true.
    void runUntil(const std::function<bool()>& done);
    // Delivers what is due now and waits at most maxWaitMs for something to arrive.
    void processEvents(Millis maxWaitMs);

private:
    bool runDueTimer();         // the earliest timer due now; false when none
    bool runCrossThreadCalls(); // everything other threads posted; false when none
    bool dispatchMessages();    // the thread's window messages; false when none
    DWORD waitTime(Millis maxWaitMs) const;

    using Key = std::pair<Millis, TimerId>;  // (due time, start order)
    std::map<Key, std::function<void()>> timers_;
    std::map<TimerId, Millis> dueOf_;
    TimerId nextId_ = 1;

    HANDLE wake_;  // set when another thread posted
    std::mutex crossThreadMutex_;
    std::deque<std::function<void()>> crossThread_;
};

}  // namespace ostrel::win32
