/*
 * Tests ManualEventLoop, an event loop on virtual time whose timers and posted calls run only when
 * the test drives it, together with the Timer and OneShot helpers that schedule through an
 * EventLoop. now() reports the virtual clock after advance and advanceUntil, and pendingCount
 * reports how many calls are queued. The tests use pendingCount to check that resting, stopped or
 * destroyed timers leave nothing in the loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/testing/ManualEventLoop.h"

using namespace ostrel;

TEST(ManualEventLoop, FiresDueCallsInTimeOrderTiesInStartOrder) {
    ManualEventLoop loop;
    std::vector<std::string> fired;
    loop.startTimer(30, [&] { fired.push_back("c30"); });
    loop.startTimer(10, [&] { fired.push_back("a10"); });
    loop.startTimer(10, [&] { fired.push_back("b10"); });
    loop.post([&] { fired.push_back("post"); });
    loop.advance(20);
    // The posted call runs before the timers due at 10, the two tied timers keep their start
    // order, and c30 is not yet due at 20.
    EXPECT_EQ(fired, (std::vector<std::string>{"post", "a10", "b10"}));
    EXPECT_EQ(loop.now(), 20);
    loop.advance(10);
    EXPECT_EQ(fired.back(), "c30");
}

TEST(ManualEventLoop, CallsStartedByAHandlerRunWhenDueWithinTheSameAdvance) {
    ManualEventLoop loop;
    std::vector<Millis> at;
    loop.startTimer(5, [&] {
        at.push_back(loop.now());
        // The inner timer is started at virtual time 5, so it is due at 10, which is still inside
        // the same advance to 100.
        loop.startTimer(5, [&] { at.push_back(loop.now()); });
    });
    loop.advance(100);
    EXPECT_EQ(at, (std::vector<Millis>{5, 10}));
}

TEST(ManualEventLoop, CancelledAndSleptOverCalls) {
    ManualEventLoop loop;
    int fired = 0;
    auto id = loop.startTimer(10, [&] { ++fired; });
    loop.cancelTimer(id);
    loop.startTimer(10, [&] { ++fired; });
    loop.sleep(50);  // a blocking sleep delivers nothing
    EXPECT_EQ(fired, 0);
    // runPending delivers the one uncancelled timer; the cancelled id never fires.
    loop.runPending();
    EXPECT_EQ(fired, 1);
}

TEST(ManualEventLoop, AdvanceUntilStopsWhereThePredicateHolds) {
    ManualEventLoop loop;
    bool done = false;
    loop.startTimer(700, [&] { done = true; });
    // advanceUntil stops at the 700 ms timer, where the predicate first holds, well before the
    // 1000 ms limit.
    EXPECT_TRUE(loop.advanceUntil([&] { return done; }, 1000));
    EXPECT_EQ(loop.now(), 700);
    // The limit counts from the current time: from 700, 300 more reaches 1000, where a predicate
    // that never holds gives false.
    EXPECT_FALSE(loop.advanceUntil([] { return false; }, 300));
    EXPECT_EQ(loop.now(), 1000);
}

TEST(Timer, RepeatsWhileEnabledAndRestartsOnNewInterval) {
    ManualEventLoop loop;
    std::vector<Millis> ticks;
    Timer timer(loop, 2000, [&] { ticks.push_back(loop.now()); });
    loop.advance(5000);
    EXPECT_TRUE(ticks.empty());  // created disabled
    timer.start();
    timer.start();  // enabling an enabled timer changes nothing
    loop.advance(4500);
    // Started at 5000, a 2000 ms interval fires at 7000 and 9000 within the advance to 9500; the
    // second start did not reset the count.
    EXPECT_EQ(ticks, (std::vector<Millis>{7000, 9000}));
    timer.setInterval(1000);  // restarts the count at 9500
    loop.advance(1000);
    EXPECT_EQ(ticks.back(), 10500);
    timer.stop();
    loop.advance(10000);
    // stop cancels every later tick, so only the 10500 tick was added after the restart.
    EXPECT_EQ(ticks.size(), 3u);
}

TEST(Timer, ARestingTimerWakesNothingUntilWokenOrStarted) {
    ManualEventLoop loop;
    std::vector<Millis> ticks;
    Timer timer(loop, 1000, [&] { ticks.push_back(loop.now()); });
    timer.start();
    loop.advance(1000);
    timer.rest();
    EXPECT_TRUE(timer.enabled());
    EXPECT_EQ(loop.pendingCount(), 0u);  // nothing left to wake the loop
    loop.advance(5000);
    timer.wake();
    loop.advance(2000);
    timer.rest();
    timer.start();  // starting a resting timer wakes it as well
    loop.advance(1000);
    // Ticks: 1000 from the start, none while resting, 7000 and 8000 after the wake at 6000 began a
    // fresh interval, then 9000 after start at 8000 restarted the count.
    EXPECT_EQ(ticks, (std::vector<Millis>{1000, 7000, 8000, 9000}));
    timer.rest();
    timer.stop();
    timer.wake();  // a stopped timer does not wake
    loop.advance(5000);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST(Timer, HandlerMayStopItsOwnTimer) {
    ManualEventLoop loop;
    int ticks = 0;
    Timer timer(loop, 1000);
    timer.OnTimer = [&] {
        ++ticks;
        // Stopping inside the handler prevents the repeat the timer would otherwise schedule.
        timer.stop();
    };
    timer.start();
    loop.advance(10000);
    EXPECT_EQ(ticks, 1);
}

TEST(Timer, DestroyedTimerNeverFires) {
    ManualEventLoop loop;
    int ticks = 0;
    {
        // Both objects leave scope before time moves, so their destructors have to remove their
        // queued calls.
        Timer timer(loop, 100, [&] { ++ticks; });
        timer.start();
        OneShot once(loop);
        once.start(50, [&] { ++ticks; });
    }
    loop.advance(1000);
    EXPECT_EQ(ticks, 0);
    // The empty queue shows the destructors removed the calls rather than leaving them to be
    // skipped.
    EXPECT_EQ(loop.pendingCount(), 0u);
}
