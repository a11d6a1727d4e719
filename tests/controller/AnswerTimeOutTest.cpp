// The answer time-out on virtual time: every line sent gets its own whole time-out, counted from
// its sending; lines that do not answer it do not extend it; and nothing of a line cut off by a
// removal reaches the conversation after it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controller/AlarmButtonController.h"
#include "controller/ControllerRig.h"
#include "controller/ControllerTimings.h"
#include "controller/ScriptedPeer.h"

namespace ostrel::testing {
namespace {

constexpr Millis kChatterEveryMs = 10000;
constexpr Millis kWaitLimitMs = 10 * 60 * 1000;  // far beyond every time-out here

// A controller against a scripted button, with the moment of every line the button receives.
class TimeOutFixture {
public:
    TimeOutFixture() {
        // The traffic log on: no short wait per line, so a line is received when it is sent.
        rig.c().SetControllerLogFileName((TestFolder() / "traffic.log").string());
        rig.c().SetIsControllerLog(true);
        rig.c().OnPortPacketTimeout = [this] { timeOutsAt.push_back(rig.loop.now()); };
        peer.onLine = [this](const std::string& line) {
            received.emplace_back(line, rig.loop.now());
            if (onLine) onLine(line);
        };
    }
    void Activate(TControllerMode mode) {
        rig.c().SetControllerMode(mode);
        rig.c().SetActive(true);
        rig.settle();
    }
    // When the button received the nth (1-based) copy of line; -1 if it never did.
    Millis SentAt(const std::string& line, int nth) const {
        for (const auto& [text, at] : received)
            if (text == line && --nth == 0) return at;
        return -1;
    }
    void Replug() {
        rig.source.remove(kButtonPort);
        rig.source.add(ScriptedDeviceSource::deviceOn(kButtonPort));
    }

    ControllerRig rig;
    ScriptedPeer peer{rig.link};
    std::function<void(const std::string&)> onLine;
    std::vector<std::pair<std::string, Millis>> received;
    std::vector<Millis> timeOutsAt;
};

struct TimeOutCase {
    const char* name;
    // Brings the controller to send the line whose time-out is measured; the button never
    // answers that line.
    std::function<void(TimeOutFixture&)> script;
    const char* line;  // the line measured ...
    int nth;           // ... in its nth copy
    int ticks;         // its time-out
};

TEST(AnswerTimeOut, EachLineTimesOutItsOwnWholeTimeOutAfterItsSending) {
    const TimeOutCase cases[] = {
        {"a command to a button that chatters every 10 s and answers nothing",
         [](TimeOutFixture& f) {
             f.peer.answerText("loader", "ERROR");
             f.Activate(cmCommand);
             ASSERT_TRUE(f.rig.c().GetDeviceHardVersion());
             const char* chatter[] = {"\r\nDEBUG :: gsm level 17\r\n", "\r\n+creg: 0,1\r\n", "\r\n\r\n"};
             for (int i = 0; i < 6; ++i)
                 f.rig.loop.startTimer((i + 1) * kChatterEveryMs, [&f, line = chatter[i % 3]] { f.peer.send(line); });
         },
         "verhw?", 1, kAnswerTimeOutTicks},
        {"the probe after a re-plug in the middle of a command",
         [](TimeOutFixture& f) {
             f.peer.answerText("loader", "ERROR");
             f.Activate(cmCommand);
             f.peer.answer("loader", "");  // silent from now on
             ASSERT_TRUE(f.rig.c().GetDeviceHardVersion());
             f.rig.loop.advance(20000);
             f.Replug();
         },
         "loader", 2, kAnswerTimeOutTicks},
        {"the probe after \"run\"",
         [](TimeOutFixture& f) {
             f.peer.answerText("loader", "OK");
             f.peer.answerText("run", "OK");
             f.onLine = [&f](const std::string& line) {
                 if (line == "run") f.peer.answer("loader", "");
             };
             f.Activate(cmCommand);
         },
         "loader", 2, kAnswerTimeOutTicks},
        {"the write request watchdog's probe",
         [](TimeOutFixture& f) {
             f.peer.answerText("loader", "OK");
             f.Activate(cmBootLoader);
             f.peer.answer("loader", "");
             f.rig.c().StartLoadProgBin();  // never answered with "C"
         },
         "loader", 2, kWriteRequestTimeOutTicks},
    };
    for (const TimeOutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TimeOutFixture f;
        c.script(f);
        ASSERT_TRUE(f.rig.loop.advanceUntil([&] { return !f.timeOutsAt.empty(); }, kWaitLimitMs));
        const Millis sentAt = f.SentAt(c.line, c.nth);
        ASSERT_GE(sentAt, 0) << c.line << " #" << c.nth << " was never sent";
        EXPECT_EQ(f.timeOutsAt.front() - sentAt, LinePacket::ticksToMillis(c.ticks));
        f.rig.loop.advance(kWaitLimitMs);
        EXPECT_EQ(f.timeOutsAt.size(), 1u);
    }
}

// The button leaves while its answer is on the way: the part that came before the line went must
// not be taken for the start of the next probe's answer ("\r\nOK" left from "save" would turn the
// main program's "ERROR" into a boot loader's "OK").
TEST(AnswerTimeOut, ALineCutOffByTheButtonLeavingNeverReachesTheNextProbe) {
    for (const bool portVanishes : {false, true}) {
        SCOPED_TRACE(portVanishes ? "the port vanishes" : "a removal broadcast");
        TimeOutFixture f;
        f.peer.answerText("loader", "ERROR");
        f.Activate(cmCommand);
        ASSERT_TRUE(f.rig.c().SaveDeviceParams());
        f.rig.settle();
        f.peer.send("\r\nOK");
        f.rig.settle();
        if (portVanishes) {
            f.rig.link.unplug();
            f.rig.settle();
            f.rig.link.plug();
            f.rig.source.add(ScriptedDeviceSource::deviceOn(kButtonPort));
        } else {
            f.Replug();
        }
        EXPECT_EQ(f.rig.c().DeviceState, TDeviceState{dsNoDevice});
        f.rig.loop.advance(kArrivalDelayMs);
        f.rig.settle();
        EXPECT_EQ(f.rig.c().DeviceState, (TDeviceState{dsFound, dsConnected, dsProgram}));
        EXPECT_EQ(f.peer.count("run"), 0);
        EXPECT_EQ(f.peer.count("loader"), 2);
    }
}

}  // namespace
}  // namespace ostrel::testing
