/*
 * Checks QtEventLoop by pumping Qt's own event loop with processEventsUntil: the order in which
 * posted calls and timers run, real-time waiting against a blocking sleep, and destroying the loop
 * from inside one of its calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtTestSupport.h"

using namespace ostrel;
using ostrel::testing::processEventsUntil;

TEST(QtEventLoop, RunsCallsInDueOrderTiesInStartOrderPostsAfterTheCurrentHandler) {
    QtEventLoop loop;
    std::vector<std::string> fired;
    loop.startTimer(60, [&] { fired.push_back("late"); });
    for (int i = 0; i < 5; ++i) loop.startTimer(20, [&, i] { fired.push_back("tie" + std::to_string(i)); });
    loop.post([&] {
        fired.push_back("post");
        loop.post([&] { fired.push_back("posted by post"); });
        fired.push_back("post end");
    });
    const auto cancelled = loop.startTimer(10, [&] { fired.push_back("cancelled"); });
    loop.cancelTimer(cancelled);
    // Nine records are expected: the post, its end, the nested post, five ties and the 60 ms timer
    // (1+1+1+5+1); the cancelled 10 ms timer adds none.
    ASSERT_TRUE(processEventsUntil([&] { return fired.size() == 9; }));
    // The nested post lands after "post end", so a post runs only once the current handler
    // returns; equal 20 ms timers keep start order.
    EXPECT_EQ(fired, (std::vector<std::string>{"post", "post end", "posted by post", "tie0", "tie1", "tie2",
                                               "tie3", "tie4", "late"}));
}

TEST(QtEventLoop, WaitsRealTimeAndSleepBlocksWithoutDelivering) {
    QtEventLoop loop;
    const Millis start = loop.now();
    Millis firedAt = 0;
    loop.startTimer(50, [&] { firedAt = loop.now(); });
    loop.sleep(80);
    EXPECT_GE(loop.now() - start, 80);
    // The 50 ms timer came due inside the 80 ms sleep, yet did not run there.
    EXPECT_EQ(firedAt, 0);  // nothing ran during the sleep
    ASSERT_TRUE(processEventsUntil([&] { return firedAt != 0; }));
    EXPECT_GE(firedAt - start, 50);
}

TEST(QtEventLoop, CallMayDestroyTheLoopAndPendingCallsDieWithIt) {
    auto loop = std::make_unique<QtEventLoop>();
    bool second = false;
    bool destroyed = false;
    loop->post([&] {
        // Destroying the loop from its own call must drop the second pending post; the extra 50 ms
        // of pumping gives it a chance to run wrongly.
        loop.reset();
        destroyed = true;
    });
    loop->post([&] { second = true; });
    ASSERT_TRUE(processEventsUntil([&] { return destroyed; }));
    ostrel::testing::processEventsFor(50);
    EXPECT_FALSE(second);
}
