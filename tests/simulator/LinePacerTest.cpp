#include "simulator/LinePacer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

    // The bus is left: input still on the line never arrives, output never leaves, and what
    // waited for the output goes on without it, at once.
    out.clear();
    bool answered = false;
    bool toldOfDiscard = false;
    pacer.received(96);
    pacer.afterInput([&] { answered = true; });
    pacer.send(std::string(96, 'z'));
    pacer.afterOutput([&] { toldOfDiscard = true; });
    pacer.discard();
    EXPECT_TRUE(toldOfDiscard);
    loop.advance(200);
    EXPECT_FALSE(answered);
    EXPECT_EQ(out, "");
}

// Each byte leaves when its ten bit times have passed, to the microsecond: an answer's last byte
// is not held back to a millisecond tick, and an answer starts as soon as the command is in.
TEST(LinePacerTest, EveryByteLeavesAtItsOwnTimeOnTheLine) {
    ManualEventLoop loop;
    std::vector<std::pair<Micros, std::string>> out;
    LinePacer pacer(loop, 9600, [&](std::string_view b) { out.emplace_back(loop.nowMicros(), std::string(b)); });
    pacer.received(7);  // "verhw?\r" takes 7292 us at 9600 baud
    Micros answeredAt = -1;
    pacer.afterInput([&] {
        answeredAt = loop.nowMicros();
        pacer.send("OK\r\n");
    });
    loop.advance(100);
    EXPECT_EQ(answeredAt, 7292);
    ASSERT_EQ(out.size(), 4u);
    const Micros byteUs[] = {1042, 2084, 3125, 4167};  // 1041.67 us a byte, rounded up
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].first - answeredAt, byteUs[i]) << i;
        EXPECT_EQ(out[i].second, std::string(1, "OK\r\n"[i]));
    }
}

// The program answering a command may run late (another process had the processor): the answer
// still starts on the line when the command had arrived, so what is due goes out at once and the
// rest on its own time, and nothing ever leaves before its time.
TEST(LinePacerTest, AnAnswerKeepsItsLineTimeWhenTheProgramRunsLate) {
    ManualEventLoop loop;
    std::vector<std::pair<Micros, std::string>> out;
    LinePacer pacer(loop, 9600, [&](std::string_view b) { out.emplace_back(loop.nowMicros(), std::string(b)); });
    pacer.received(7);                                  // in at 7292 us
    loop.startTimer(7, [&] { loop.sleep(2); });         // busy from 7000 to 9000 us
    pacer.afterInput([&] { pacer.send("OK\r\n"); });
    loop.advance(100);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], (std::pair<Micros, std::string>{9000, "O"}));   // due at 8334: at once
    EXPECT_EQ(out[1], (std::pair<Micros, std::string>{9376, "K"}));   // 7292 + 2084
    EXPECT_EQ(out[3].first, 7292 + 4167);
}

}  // namespace
}  // namespace ostrel::sim
