#include "simulator/LinePacer.h"

#include <gtest/gtest.h>

#include "platform/testing/ManualEventLoop.h"

namespace ostrel::sim {
namespace {

TEST(LinePacerTest, UnpacedPassesEverythingAtOnce) {
    ManualEventLoop loop;
    std::string out;
    LinePacer pacer(loop, 0, [&](std::string_view b) { out.append(b); });
    pacer.received(100000);
    bool ran = false;
    pacer.afterInput([&] { ran = true; });
    pacer.send("abc");
    EXPECT_TRUE(ran);
    EXPECT_EQ(out, "abc");
}

// At 9600 baud a byte takes 1.04 ms: 960 bytes leave in one second, never faster, and an idle
// line builds up no credit for the next burst.
TEST(LinePacerTest, OutputLeavesAtTheLineRateWithoutIdleCredit) {
    ManualEventLoop loop;
    std::string out;
    LinePacer pacer(loop, 9600, [&](std::string_view b) { out.append(b); });
    for (int burst = 0; burst < 2; ++burst) {
        out.clear();
        pacer.send(std::string(960, 'x'));
        loop.advance(500);
        EXPECT_NEAR(static_cast<double>(out.size()), 480.0, 6.0) << "burst " << burst;
        loop.advance(505);
        EXPECT_EQ(out.size(), 960u);
        loop.advance(5000);  // idle
    }
}

TEST(LinePacerTest, WaitsForInputToArriveAndForOutputToLeave) {
    ManualEventLoop loop;
    std::string out;
    LinePacer pacer(loop, 9600, [&](std::string_view b) { out.append(b); });
    pacer.received(96);  // 100 ms on the line
    Millis answeredAt = -1;
    pacer.afterInput([&] { answeredAt = loop.now(); });
    loop.advance(200);
    EXPECT_EQ(answeredAt, 100);

    bool drained = false;
    pacer.send(std::string(96, 'y'));
    pacer.afterOutput([&] { drained = true; });
    loop.advance(90);
    EXPECT_FALSE(drained);
    loop.advance(20);
    EXPECT_TRUE(drained);

    out.clear();
    pacer.send(std::string(96, 'z'));
    pacer.discard();
    loop.advance(200);
    EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace ostrel::sim
