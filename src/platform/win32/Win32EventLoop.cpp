/*
 * Timers sit in a map ordered by (due tick, id), so equal due times run in start order, and dueOf_
 * is the reverse index that cancelTimer needs. Calls from other threads go into a mutex-guarded
 * deque and set an auto-reset event. processEvents runs one round of cross-thread calls, window
 * messages and at most one due timer, and waits only when that round delivered nothing.
 */
#include "platform/win32/Win32EventLoop.h"

#include <algorithm>
#include <stdexcept>

namespace ostrel::win32 {

Win32EventLoop::Win32EventLoop() : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    if (wake_ == nullptr)
        throw std::runtime_error("the event loop cannot create its wake-up event");
}

Win32EventLoop::~Win32EventLoop() { CloseHandle(wake_); }

EventLoop::TimerId Win32EventLoop::startTimer(Millis delayMs, std::function<void()> fn) {
    const TimerId id = nextId_++;
    // A negative delay counts as 0, so the timer is due at the current tick and runs on the next
    // round.
    const Millis due = now() + (delayMs > 0 ? delayMs : 0);
    timers_.emplace(Key{due, id}, std::move(fn));
    dueOf_.emplace(id, due);
    return id;
}

void Win32EventLoop::cancelTimer(TimerId id) {
    const auto found = dueOf_.find(id);
    // An id that already fired, was cancelled or never existed is absent from dueOf_, so
    // cancelling it does nothing.
    if (found == dueOf_.end())
        return;
    timers_.erase(Key{found->second, id});
    dueOf_.erase(found);
}

Millis Win32EventLoop::now() const { return static_cast<Millis>(GetTickCount64()); }

void Win32EventLoop::sleep(Millis ms) { Sleep(ms > 0 ? static_cast<DWORD>(ms) : 0); }

void Win32EventLoop::postFromAnyThread(std::function<void()> fn) {
    {
        std::lock_guard lock(crossThreadMutex_);
        crossThread_.push_back(std::move(fn));
    }
    SetEvent(wake_);
}

bool Win32EventLoop::runDueTimer() {
    if (timers_.empty() || timers_.begin()->first.first > now())
        return false;
    auto node = timers_.extract(timers_.begin());
    dueOf_.erase(node.key().second);
    node.mapped()();  // may start or cancel timers: the node is out of the map by now
    return true;
}

bool Win32EventLoop::runCrossThreadCalls() {
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard lock(crossThreadMutex_);
        // The whole batch is taken under the lock and run without it, so a call may post again
        // without deadlock; such calls run in the next batch.
        calls.swap(crossThread_);
    }
    for (auto& call : calls)
        call();
    return !calls.empty();
}

bool Win32EventLoop::dispatchMessages() {
    bool any = false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        any = true;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return any;
}

DWORD Win32EventLoop::waitTime(Millis maxWaitMs) const {
    Millis wait = maxWaitMs;
    // Example: with maxWaitMs 100 and the earliest timer due in 30 ms, the wait is 30; an overdue
    // timer makes it 0.
    if (!timers_.empty())
        wait = std::min(wait, std::max<Millis>(0, timers_.begin()->first.first - now()));
    return static_cast<DWORD>(std::max<Millis>(0, wait));
}

void Win32EventLoop::processEvents(Millis maxWaitMs) {
    // Whatever is ready first; a busy stream of one kind never starves the others for long.
    bool delivered = runCrossThreadCalls();
    delivered = dispatchMessages() || delivered;
    delivered = runDueTimer() || delivered;
    if (delivered)
        return;
    // The wait also returns for window messages already in the queue; the auto-reset event is
    // consumed here, and the deque is drained right after anyway.
    MsgWaitForMultipleObjectsEx(1, &wake_, waitTime(maxWaitMs), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    runCrossThreadCalls();
    dispatchMessages();
    runDueTimer();
}

void Win32EventLoop::runUntil(const std::function<bool()>& done) {
    // Waits are cut into slices so that a condition made true by something outside the loop's
    // events is still seen.
    constexpr Millis kLongestWaitMs = 100;
    while (!done())
        processEvents(kLongestWaitMs);
}

}  // namespace ostrel::win32
