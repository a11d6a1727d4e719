// The Windows event loop: timers in order, calls from other threads and window messages, all on
// the loop's thread.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/SetupApiDeviceSource.h"
#include "platform/win32/Win32EventLoop.h"

using namespace ostrel;
using namespace ostrel::win32;

namespace {

// Every wait in these tests ends here at the latest.
constexpr Millis kWatchdogMs = 5000;

// Runs the loop until done holds or a watchdog timer kWatchdogMs out fires, and fails the calling
// test if the watchdog won.
void RunUntilOrWatchdog(Win32EventLoop& loop, const std::function<bool()>& done) {
    bool expired = false;
    const auto watchdog = loop.startTimer(kWatchdogMs, [&] { expired = true; });
    loop.runUntil([&] { return done() || expired; });
    // The timer's callback holds the local expired by reference, so it must be cancelled before
    // the function returns.
    loop.cancelTimer(watchdog);
    ASSERT_FALSE(expired) << "the loop did not deliver in " << kWatchdogMs << " ms";
}

}  // namespace

TEST(Win32EventLoop, TimersFireByDueTimeTiesInStartOrderAndCancelledOnesNever) {
    Win32EventLoop loop;
    std::string order;
    loop.startTimer(60, [&] { order += 'a'; });
    loop.startTimer(20, [&] { order += 'b'; });
    loop.startTimer(20, [&] { order += 'c'; });
    const auto cancelled = loop.startTimer(10, [&] { order += 'x'; });
    // A posted call runs before any timer, however short, so 'd' comes first.
    loop.post([&] { order += 'd'; });
    loop.cancelTimer(cancelled);
    const Millis start = loop.now();
    RunUntilOrWatchdog(loop, [&] { return order.size() == 4; });
    // 'b' and 'c' share a due time and run in start order, 'a' is due last at 60 ms, and the
    // cancelled 'x' never runs.
    EXPECT_EQ(order, "dbca");
    EXPECT_GE(loop.now() - start, 60);
}

TEST(Win32EventLoop, CallsFromOtherThreadsRunOnTheLoopsThreadInTheirOrder) {
    Win32EventLoop loop;
    constexpr int kCalls = 200;
    std::vector<int> seen;
    std::vector<DWORD> threads;
    // seen and threads are written only by the posted calls; the test reads them only after the
    // loop has delivered all of them.
    std::thread other([&] {
        for (int i = 0; i < kCalls; ++i)
            loop.postFromAnyThread([&, i] {
                seen.push_back(i);
                threads.push_back(GetCurrentThreadId());
            });
    });
    RunUntilOrWatchdog(loop, [&] { return static_cast<int>(seen.size()) == kCalls; });
    other.join();
    // Order must match posting order, and each call must run on this test's thread, the loop's
    // own.
    for (int i = 0; i < kCalls; ++i)
        ASSERT_EQ(seen[static_cast<std::size_t>(i)], i);
    for (DWORD id : threads)
        ASSERT_EQ(id, GetCurrentThreadId());
}

TEST(Win32EventLoop, AWaitingLoopWakesForACallFromAnotherThread) {
    Win32EventLoop loop;
    bool ran = false;
    std::thread other([&] {
        Sleep(50);
        loop.postFromAnyThread([&] { ran = true; });
    });
    const Millis start = loop.now();
    loop.processEvents(kWatchdogMs);  // would sleep the whole time if the call did not wake it
    other.join();
    // processEvents may return once woken but before the call has run; runUntil drains it, bounded
    // by the same watchdog span.
    loop.runUntil([&] { return ran || loop.now() - start > kWatchdogMs; });
    EXPECT_TRUE(ran);
    // Finishing in under half the watchdog shows the wait ended early rather than timing out.
    EXPECT_LT(loop.now() - start, kWatchdogMs / 2);
}

TEST(Win32EventLoop, WindowMessagesOfTheThreadAreDeliveredByTheLoop) {
    Win32EventLoop loop;
    SetupApiDeviceSource source;
    int messages = 0;
    source.onDeviceChange = [&](const DeviceChangeMessage&) { ++messages; };
    // PostMessageW only queues the message for the source's window on this thread, so
    // onDeviceChange runs only once the loop pumps messages.
    ASSERT_TRUE(PostMessageW(source.window(), WM_DEVICECHANGE, 0x0007 /* DBT_DEVNODES_CHANGED */, 0));
    EXPECT_EQ(messages, 0);  // posted, not yet delivered
    RunUntilOrWatchdog(loop, [&] { return messages == 1; });
}
