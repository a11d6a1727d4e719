#include "simulator/SimulatedButton.h"

#include <gtest/gtest.h>

#include <random>

#include "PcSide.h"

namespace ostrel::sim::testing {
namespace {

struct AnswerCase {
    const char* line;
    const char* answer;
};

void expectAnswers(PcSide& pc, std::initializer_list<AnswerCase> cases) {
    for (const AnswerCase& c : cases) EXPECT_EQ(pc.ask(c.line), answerLine(c.answer)) << c.line;
}

TEST(SimulatedButtonTest, MainProgramAnswers) {
    PcSide pc;
    expectAnswers(pc, {
        {"loader", "ERROR"},       {"verhw?", "VERHW=2.1"},   {"versw?", "VERSW=2.1.5.7"},
        {"model?", "MODEL=OST-1"}, {"APNN1?", "APNN1=internet"}, {"PINGT?", "PINGT=600"},
        {"ATEST1?", "ATEST1=86400"}, {"TCMN1?", "TCMN1="},    {"save", "OK"},
        {"apnn1?", "ERROR"},       {"LOADER", "ERROR"},       {"PING?", "ERROR"},
        {"?", "ERROR"},            {"=", "ERROR"},            {"run", "ERROR"},
        {"uloader", "ERROR"},      {"wr_prog", "ERROR"},      {"wr_boot", "ERROR"},
    });
    EXPECT_EQ(pc.rig.button().running(), RunningImage::MainProgram);
}

TEST(SimulatedButtonTest, BootLoaderAnswers) {
    SimOptions options;
    options.startInBootLoader = true;
    PcSide pc(options);
    expectAnswers(pc, {
        {"loader", "OK"},       {"verhw?", "VERHW=2.1"}, {"versw?", "VERSW=2.1.1.0"},
        {"boot", "BOOTLOADER"}, {"uloader", "ERROR"},    {"wr_boot", "ERROR"},
        {"model?", "ERROR"},    {"APNN1?", "ERROR"},     {"APNN1=x", "ERROR"},
        {"save", "ERROR"},      {"Run", "ERROR"},
    });
    EXPECT_EQ(pc.rig.button().running(), RunningImage::BootLoader);  // "boot" keeps it there
}

TEST(SimulatedButtonTest, AnyLineEndEndsALineAndEmptyLinesAreIgnored) {
    PcSide pc;
    EXPECT_EQ(pc.exchange("verhw?\rmodel?\n\r\n\r\nloader\r\n"),
              answerLine("VERHW=2.1") + answerLine("MODEL=OST-1") + answerLine("ERROR"));
    EXPECT_EQ(pc.rig.button().linesReceived(), (std::vector<std::string>{"verhw?", "model?", "loader"}));
    // A line split over several writes is one line.
    pc.exchange("ver");
    EXPECT_EQ(pc.exchange("hw?\r\n"), answerLine("VERHW=2.1"));
}

TEST(SimulatedButtonTest, TheHistoryOfLinesIsBoundedAndKeepsTheNewest) {
    PcSide pc;
    for (std::size_t i = 0; i < 3 * kLinesKept; ++i) pc.exchange("verhw?\r\n", 0);
    pc.ask("model?");
    const std::vector<std::string>& lines = pc.rig.button().linesReceived();
    EXPECT_GE(lines.size(), kLinesKept);
    EXPECT_LT(lines.size(), 2 * kLinesKept);
    EXPECT_EQ(lines.back(), "model?");
    EXPECT_EQ(lines[lines.size() - 2], "verhw?");
}

TEST(SimulatedButtonTest, OverlongLineIsRefusedOnceAndTheNextLineIsServed) {
    PcSide pc;
    EXPECT_EQ(pc.ask(std::string(256, 'A')), answerLine("ERROR"));  // 256 bytes is the limit: unknown, so ERROR
    EXPECT_EQ(pc.exchange(std::string(5000, 'A') + "\r\nverhw?\r\n"), answerLine("ERROR") + answerLine("VERHW=2.1"));
    // The long line was not taken as a command: an overlong parameter write changes nothing.
    EXPECT_EQ(pc.ask("APNN1=" + std::string(300, 'x')), answerLine("ERROR"));
    EXPECT_EQ(pc.ask("APNN1?"), answerLine("APNN1=internet"));
}

TEST(SimulatedButtonTest, BootRestartsIntoTheBootLoaderAndHoldsLinesMeanwhile) {
    PcSide pc;
    // The programs send "loader" right after "BOOTLOADER"; it is answered once the restart is over.
    EXPECT_EQ(pc.exchange("boot\r\nloader\r\n"), answerLine("BOOTLOADER"));
    EXPECT_TRUE(pc.rig.button().restarting());
    pc.rig.loop().advance(kRestartMs - 2 * kSettleMs);
    EXPECT_EQ(pc.received, answerLine("BOOTLOADER"));
    pc.rig.loop().advance(2 * kSettleMs);
    EXPECT_EQ(pc.received, answerLine("BOOTLOADER") + answerLine("OK"));
    EXPECT_EQ(pc.rig.button().running(), RunningImage::BootLoader);
    EXPECT_EQ(pc.lostCount, 0);  // it stayed on the bus

    EXPECT_EQ(pc.ask("run"), answerLine("OK"));
    pc.rig.loop().advance(kRestartMs);
    EXPECT_EQ(pc.ask("loader"), answerLine("ERROR"));
    EXPECT_EQ(pc.rig.button().running(), RunningImage::MainProgram);
}

TEST(SimulatedButtonTest, AcceptedValuesAreAnsweredAtOnceButSurviveARestartOnlyAfterSave) {
    PcSide pc;
    auto restart = [&] {
        pc.ask("boot");
        pc.rig.loop().advance(kRestartMs);
        pc.ask("run");
        pc.rig.loop().advance(kRestartMs);
    };
    expectAnswers(pc, {{"ACKTM=45", "OK"}, {"ACKTM?", "ACKTM=45"}, {"APNN1=corp.apn", "OK"}});
    EXPECT_EQ(pc.rig.button().settings().stored().number(*FindParam("ACKTM")), 30u);
    restart();
    expectAnswers(pc, {{"ACKTM?", "ACKTM=30"}, {"APNN1?", "APNN1=internet"}});

    TDeviceSettings saved;
    pc.rig.button().onSave = [&](const TDeviceSettings& s) { saved = s; };
    expectAnswers(pc, {{"ACKTM=45", "OK"}, {"save", "OK"}});
    EXPECT_EQ(saved.number(*FindParam("ACKTM")), 45u);
    restart();
    expectAnswers(pc, {{"ACKTM?", "ACKTM=45"}});
}

TEST(SimulatedButtonTest, LeavingTheBusOnRestartIsARemovalAndAnArrival) {
    SimOptions options;
    options.leaveBusOnRestart = true;
    PcSide pc(options);
    std::vector<std::uint32_t> events;
    pc.rig.deviceSource().onDeviceChange = [&](const DeviceChangeMessage& m) {
        events.push_back(m.event);
        EXPECT_NE(m.interfaceName.find("Ostrel"), std::string::npos);
    };
    EXPECT_EQ(pc.ask("boot"), answerLine("BOOTLOADER"));  // the answer arrives before the port is lost
    EXPECT_EQ(pc.lostCount, 1);
    EXPECT_EQ(events, std::vector<std::uint32_t>{DBT_DEVICEREMOVECOMPLETE});
    EXPECT_TRUE(pc.rig.scriptedSource().enumerate("")->empty());
    EXPECT_FALSE(pc.rig.portFactory()()->open(pc.rig.portName()));

    pc.rig.loop().advance(kRestartMs);
    EXPECT_EQ(events, (std::vector<std::uint32_t>{DBT_DEVICEREMOVECOMPLETE, DBT_DEVICEARRIVAL}));
    EXPECT_EQ(pc.rig.scriptedSource().enumerate("")->size(), 1u);
    pc.reopen();
    EXPECT_EQ(pc.ask("loader"), answerLine("OK"));
}

// A pull never cancels a restart the button has accepted. Wherever the pull falls (the command
// still on the line, its answer about to leave or half out, the restart under way, just before or
// at its end) and whether the cable goes back in at once or after the restart would be over, the
// button answers again within its restart time: on the bus all the while, or leaving it for the
// restart, which brings it back by itself.
TEST(SimulatedButtonTest, APullAnywhereInARestartLeavesAButtonThatAnswersOnceReplugged) {
    constexpr int kBaud = 10000;  // one byte a millisecond
    struct Restart {
        const char* name;
        bool inLoader;
        std::string line;
        std::string answer;
        RunningImage target;
    };
    const Restart restarts[] = {
        {"boot", false, "boot", "BOOTLOADER", RunningImage::BootLoader},
        {"run", true, "run", "OK", RunningImage::MainProgram},
    };
    // Times in ms from the command's first byte: `in` is when the command has arrived (and is
    // answered), `out` when its answer has left.
    struct Pull {
        const char* moment;
        Millis (*at)(Millis in, Millis out);
        bool restarts;        // whether the button had accepted the restart
        bool restartPending;  // ... and had not yet finished it
    };
    const Pull pulls[] = {
        {"the command on the line", [](Millis in, Millis) { return in / 2; }, false, false},
        {"the answer about to leave", [](Millis in, Millis) { return in; }, true, true},
        {"the answer half out", [](Millis in, Millis out) { return (in + out) / 2; }, true, true},
        {"the answer just out", [](Millis, Millis out) { return out; }, true, true},
        {"the restart under way", [](Millis, Millis out) { return out + kRestartMs / 2; }, true, true},
        {"the restart nearly over", [](Millis, Millis out) { return out + kRestartMs - 1; }, true, true},
        {"the restart's end", [](Millis, Millis out) { return out + kRestartMs; }, true, false},
    };
    const auto lineMs = [](const std::string& bytes) { return static_cast<Millis>(bytes.size()); };
    for (const Restart& r : restarts) {
        for (const Pull& pull : pulls) {
            for (const bool leaveBus : {false, true}) {
                for (const bool replugLate : {false, true}) {
                    SCOPED_TRACE(std::string(r.name) + ", pulled at " + pull.moment + (leaveBus ? ", leaving the bus" : "") +
                                 (replugLate ? ", plugged in after the restart" : ", plugged in at once"));
                    SimOptions options;
                    options.baud = kBaud;
                    options.startInBootLoader = r.inLoader;
                    options.leaveBusOnRestart = leaveBus;
                    PcSide pc(options);
                    const Millis in = lineMs(r.line + "\r\n");
                    pc.port->write(r.line + "\r\n");
                    pc.rig.loop().advance(pull.at(in, in + lineMs(answerLine(r.answer))));
                    pc.rig.unplug();
                    if (replugLate) {
                        pc.rig.loop().advance(2 * kRestartMs);
                        // Only a restart that leaves the bus brings the button back by itself.
                        EXPECT_EQ(pc.rig.button().plugged(), leaveBus && pull.restartPending);
                    }
                    pc.rig.plug();
                    pc.rig.loop().runPending();
                    pc.reopen();
                    const std::string question = "verhw?";
                    const std::string reply = answerLine("VERHW=2.1");
                    EXPECT_EQ(pc.ask(question, kRestartMs + lineMs(question + "\r\n") + lineMs(reply)), reply);
                    const RunningImage before = r.inLoader ? RunningImage::BootLoader : RunningImage::MainProgram;
                    EXPECT_EQ(pc.rig.button().running(), pull.restarts ? r.target : before);
                    EXPECT_FALSE(pc.rig.button().restarting());
                }
            }
        }
    }
}

// An image that arrived whole is checked and kept even when the cable is pulled before its
// verdict is out: the new program runs after the re-plug.
TEST(SimulatedButtonTest, AnImageThatArrivedWholeIsKeptWhenPulledDuringItsCheck) {
    SimOptions options;
    options.startInBootLoader = true;
    PcSide pc(options);
    pc.ask("wr_prog");
    const std::string image = imageWithVersion("2.1.6.0", 1024);
    EXPECT_EQ(pc.exchange(xmodemBlock(1, image)), std::string(1, kAck));
    EXPECT_EQ(pc.exchange(std::string(1, kEot), kImageCheckMs / 2), std::string(1, kAck));
    pc.rig.unplug();
    pc.rig.loop().advance(kImageCheckMs);
    pc.rig.plug();
    pc.rig.loop().runPending();
    pc.reopen();
    EXPECT_EQ(pc.ask("run"), answerLine("OK"));  // and no verdict: it was due while the cable was out
    pc.rig.loop().advance(kRestartMs);
    EXPECT_EQ(pc.ask("versw?"), answerLine("VERSW=2.1.6.0"));
}

}  // namespace
}  // namespace ostrel::sim::testing

namespace ostrel::sim::testing {
namespace {

// Whatever arrives on the line, in whatever state, the button neither crashes nor hangs, and once
// the noise is over it answers again.
TEST(SimulatedButtonTest, RandomBytesInEveryStateLeaveAWorkingButton) {
    for (const bool inLoader : {false, true}) {
        for (const bool inTransfer : {false, true}) {
            if (inTransfer && !inLoader) continue;
            SimOptions options;
            options.startInBootLoader = inLoader;
            PcSide pc(options);
            if (inTransfer) pc.ask("wr_prog");
            std::mt19937 random(inLoader * 2 + inTransfer + 1);
            for (int chunk = 0; chunk < 200; ++chunk) {
                std::string noise(std::uniform_int_distribution<int>(1, 2000)(random), '\0');
                for (char& c : noise) c = static_cast<char>(random());
                pc.exchange(noise, 1);
            }
            // Let any transfer give up, then end whatever line is half-received.
            pc.rig.loop().advance(kBlockTimeoutMs * (kMaxNaksInRow + 1) + kCWaitLimitMs);
            pc.exchange("\r\n");
            const std::string reply = pc.ask("verhw?");
            EXPECT_NE(reply.find(answerLine("VERHW=2.1")), std::string::npos)
                << "loader " << inLoader << " transfer " << inTransfer;
        }
    }
}

}  // namespace
}  // namespace ostrel::sim::testing
