// The command channel against a scripted button: the probe, answer framing and dispatch, the
// time-out, the one-command-at-a-time rule and the traffic log.

#include <regex>

#include <gtest/gtest.h>

#include <ostream>

#include "controller/AlarmButtonController.h"
#include "controller/ControllerRig.h"
#include "controller/ControllerTimings.h"
#include "controller/ScriptedPeer.h"
#include "controller/SimulatedButtonRig.h"

namespace ostrel::testing {
namespace {

const Millis kAnswerTimeOutMs = LinePacket::ticksToMillis(kAnswerTimeOutTicks);

// Each test gets a fresh rig and a scripted peer on its link; `peer` is declared after `rig`
// because members are built in declaration order, and `peer{rig.link}` needs the rig to exist
// already.
class CommandChannelTest : public ::testing::Test {
protected:
    // Activates the controller in `mode` against a button that answers "loader" with `probeAnswer`.
    void Connect(TControllerMode mode, const std::string& probeAnswer) {
        // The answer is scripted before activation, because activating sends "loader" on its own
        // and the peer must already know what to reply.
        peer.answerText("loader", probeAnswer);
        rig.c().SetControllerMode(mode);
        rig.c().SetActive(true);
        // settle lets the probe line, the peer's reply and its dispatch run through before the
        // caller inspects any state.
        rig.settle();
    }
    // Starts a command by hand, as the query operations do.
    void Start(TDeviceCommand code, const TCommandText& text) {
        // Both command fields are set by hand: CurrentCommand decides how the answer is
        // dispatched, and LastCommand is what several tests check afterwards.
        rig.c().CurrentCommand = code;
        rig.c().LastCommand = code;
        // SendString takes the line plus the texts that mark success and failure; the fields are
        // wrapped in std::string before the call.
        rig.c().SendString(std::string(text.Line), std::string(text.OkText), std::string(text.ErrorText));
        rig.settle();
    }
    ControllerRig rig;
    ScriptedPeer peer{rig.link};
};

// ---- The connection probe -------------------------------------------------------------------

struct ProbeCase {
    // Mode the controller is in when it probes.
    TControllerMode mode;
    // Whole text the button sends back to "loader".
    const char* answer;
    TDeviceState state;   // right after the answer
    int probeEvents;      // OnDeviceStateChange raised by the probe itself
    // Whether the probe goes on to send "run" to a boot loader.
    bool runSent;
};
// Test names and failures show the case, not its bytes.
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << "mode " << static_cast<int>(c.mode) << ", answer " << c.answer; }

// Combines the fixture with GoogleTest's parameter interface, so each ProbeCase below runs once on
// a fresh rig.
class ProbeTest : public CommandChannelTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, TheAnswerToLoaderDecidesWhoIsThere) {
    const ProbeCase& p = GetParam();
    // "run" gets an empty reply so that, when the probe sends it, the command stays outstanding;
    // that is why CurrentCommand is expected to read dcRun.
    peer.answer("run", "");
    Connect(p.mode, p.answer);
    EXPECT_EQ(rig.c().DeviceState, p.state) << DeviceStateText(rig.c().DeviceState);
    // Beyond the one state change every case sees, the probe adds probeEvents; for example,
    // command mode with "ERROR" expects 1 + 1 = 2.
    EXPECT_EQ(rig.events.stateChanges, 1 + p.probeEvents);
    EXPECT_EQ(peer.count("run"), p.runSent ? 1 : 0);
    // LastCommand stays dcConnect even when the probe itself sent "run", so a probe-started "run"
    // does not overwrite it.
    EXPECT_EQ(rig.c().LastCommand, dcConnect);
    EXPECT_EQ(rig.c().CurrentCommand, p.runSent ? dcRun : dcNone);
    // The probe's answer never reaches the owner as a packet, in any of the cases.
    EXPECT_EQ(rig.events.packets, 0);
}

// Cases are named Case0 to Case7 by index, so test names never carry the answer bytes. Command
// mode with "OK" sets dsBootLoader and sends "run". Boot-loader mode with "ERROR" sets dsProgram
// but not dsConnected, so the button is not ready.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeTest,
    ::testing::Values(
        // The main program answers ERROR; in command mode that is the partner wanted.
        ProbeCase{cmCommand, "ERROR", {dsFound, dsConnected, dsProgram}, 1, false},
        // The boot loader answers OK; in command mode it is told to run the main program.
        ProbeCase{cmCommand, "OK", {dsFound, dsBootLoader}, 0, true},
        ProbeCase{cmCommand, "TESTPROGRAM", {dsFound, dsBootLoader}, 0, true},
        // Both texts: the probe tests success first.
        ProbeCase{cmCommand, "OK ERROR", {dsFound, dsBootLoader}, 0, true},
        ProbeCase{cmBootLoader, "OK", {dsFound, dsConnected, dsBootLoader}, 1, false},
        ProbeCase{cmBootLoader, "TESTPROGRAM", {dsFound, dsConnected, dsBootLoader}, 1, false},
        ProbeCase{cmBootLoader, "OK ERROR", {dsFound, dsConnected, dsBootLoader}, 1, false},
        ProbeCase{cmBootLoader, "ERROR", {dsFound, dsProgram}, 1, false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(CommandChannelTest, ABootLoaderIsToldToRunAndTheButtonIsRediscoveredASecondLater) {
    // The boot loader answers "loader" with OK and "run" with OK; then the main program runs.
    peer.answerText("run", "OK");
    // The hook switches the scripted "loader" answer to ERROR the moment "run" arrives, as if the
    // main program had started; the rediscovery probe then sees the main program.
    peer.onLine = [this](const std::string& line) {
        if (line == "run") peer.answerText("loader", "ERROR");
    };
    Connect(cmCommand, "OK");
    // After an OK to "loader" in command mode, the one-shot rediscovery timer is armed and the
    // periodic device check is off; the device list has been read only once, at activation.
    EXPECT_TRUE(rig.c().ReLoaderTimer.enabled());
    EXPECT_FALSE(rig.c().CheckDeviceTimer.enabled());
    EXPECT_EQ(rig.source.enumerateCalls(), 1u);

    // One millisecond short of kReLoaderDelayMs nothing happens; the last millisecond triggers the
    // second enumeration and disarms the timer.
    rig.loop.advance(kReLoaderDelayMs - 1);
    EXPECT_EQ(rig.source.enumerateCalls(), 1u);
    rig.loop.advance(1);
    EXPECT_EQ(rig.source.enumerateCalls(), 2u);
    EXPECT_FALSE(rig.c().ReLoaderTimer.enabled());
    rig.settle();
    EXPECT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsConnected, dsProgram}));
    EXPECT_TRUE(rig.c().IsDeviceReady());
    EXPECT_EQ(peer.lines(), (std::vector<std::string>{"loader", "run", "loader"}));
}

// Whatever else the boot loader says to "run", it restarts: the channel stays waiting and the
// button is rediscovered a second later.
TEST(CommandChannelRun, AnyOtherAnswerToRunStartsTheRediscoveryAndKeepsTheChannelWaiting) {
    // Each answer runs on its own rig and peer, so no state carries over between the two passes.
    for (const char* answer : {"OK", "READY"}) {
        SCOPED_TRACE(answer);
        ControllerRig rig;
        ScriptedPeer peer{rig.link};
        peer.answerText("loader", "OK");
        peer.answerText("run", answer);
        rig.c().SetControllerMode(cmCommand);
        rig.c().SetActive(true);
        rig.settle();
        EXPECT_EQ(peer.count("run"), 1);
        EXPECT_TRUE(rig.c().ReLoaderTimer.enabled());
        // Neither "OK" nor "READY" ends the "run" command: csWaiting stays set, CurrentCommand
        // stays dcRun and no packet is raised.
        EXPECT_TRUE(rig.c().ChannelState.has(csWaiting));
        EXPECT_EQ(rig.c().CurrentCommand, dcRun);
        EXPECT_EQ(rig.events.packets, 0);
    }
}

// The boot-loader updater image (an update was cut off after it was started) answers "loader" like
// the boot loader but refuses "run": the owner is told once, instead of a probe, "run" and a
// rediscovery every second for ever.
TEST(CommandChannelRun, RefusedRunMarksTheUpdaterImageAndStopsProbing) {
    ControllerRig rig;
    ScriptedPeer peer{rig.link};
    peer.answerText("loader", "OK");
    peer.answerText("run", "ERROR");
    rig.c().SetControllerMode(cmCommand);
    rig.c().SetActive(true);
    rig.settle();
    // Five full rediscovery delays pass, yet only "loader" and "run" ever go out, so nothing is
    // probed again.
    rig.loop.advance(5 * kReLoaderDelayMs);
    EXPECT_EQ(peer.lines(), (std::vector<std::string>{"loader", "run"}));
    EXPECT_TRUE(rig.c().DeviceState.has(dsUpdater)) << DeviceStateText(rig.c().DeviceState);
    EXPECT_FALSE(rig.c().IsDeviceReady());
    EXPECT_FALSE(rig.c().ReLoaderTimer.enabled());
    EXPECT_FALSE(rig.c().ChannelState.has(csWaiting));
    // Only a lower bound is checked; the exact number of state changes here is not pinned.
    EXPECT_GE(rig.events.stateChanges, 1);
}

TEST_F(CommandChannelTest, ChangingModeProbesAgain) {
    Connect(cmCommand, "ERROR");
    // Switching mode drops dsConnected at once, before any new answer arrives.
    rig.c().SetControllerMode(cmBootLoader);
    EXPECT_FALSE(rig.c().DeviceState.has(dsConnected));
    rig.settle();
    // Two probes in total: one from Connect and one from the mode change.
    EXPECT_EQ(peer.count("loader"), 2);
    // The main program answers ERROR again: in boot-loader mode that earns dsProgram only.
    EXPECT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsProgram}));
    EXPECT_FALSE(rig.c().IsDeviceReady());
}

TEST_F(CommandChannelTest, ChangingBackToCommandModeForgetsTheBootLoaderAndProbesAgain) {
    Connect(cmBootLoader, "OK");
    ASSERT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsConnected, dsBootLoader}));
    // After an update the main program runs again and answers the probe with ERROR.
    peer.answerText("loader", "ERROR");
    rig.c().SetControllerMode(cmCommand);
    // The switch shrinks DeviceState to dsFound alone, synchronously.
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsFound});
    // Two is what the boot-loader "OK" connect already raised (one plus one probe event), so the
    // reset itself adds none.
    EXPECT_EQ(rig.events.stateChanges, 2) << "switching raises nothing";
    rig.settle();
    EXPECT_EQ(peer.count("loader"), 2);
    EXPECT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsConnected, dsProgram}));
    EXPECT_TRUE(rig.c().IsDeviceReady());
}

// ---- Answer framing ---------------------------------------------------------------------------

TEST_F(CommandChannelTest, DebugLinesInAnyLetterCaseChangeNothing) {
    Connect(cmCommand, "ERROR");
    // An empty reply leaves "verhw?" outstanding, so the test can feed lines by hand.
    peer.answer("verhw?", "");
    Start(dcHardVersion, kHardVersionCommand);
    for (const char* debug : {"DEBUG :: gsm ready", "debug :: VERHW=9.9", "DeBuG :: OK"}) {
        // Each debug line is framed with CR LF like a real answer.
        peer.send(std::string("\r\n") + debug + "\r\n");
        rig.settle();
        EXPECT_TRUE(rig.c().ChannelState.has(csWaiting)) << debug;
        // A debug line is still recorded in LastAnswer, although it neither ends the command nor
        // raises a packet.
        EXPECT_EQ(rig.c().LastAnswer, debug);
    }
    EXPECT_EQ(rig.events.packets, 0);
    // The real answer then ends the command with one packet and IsAnswerOk true.
    peer.send("\r\nVERHW=2.1\r\n");
    rig.settle();
    EXPECT_EQ(rig.events.packets, 1);
    EXPECT_TRUE(rig.c().IsAnswerOk);
}

TEST_F(CommandChannelTest, PacketsOfOneOrTwoBytesAreNeitherLoggedNorDispatched) {
    const auto folder = TestFolder();
    const auto log = folder / "traffic.log";
    // The log is switched on before connecting, so every line from the probe onward is written.
    rig.c().SetControllerLogFileName(log.string());
    rig.c().SetIsControllerLog(true);
    Connect(cmCommand, "ERROR");
    peer.answer("verhw?", "");
    Start(dcHardVersion, kHardVersionCommand);
    // A snapshot of the log, so only what the short packets add afterwards is examined.
    const std::string before = ReadFile(log);
    // "\r", "\n\r" and "E\r" each frame as at most two bytes. "\nR" has no end yet, so it is
    // completed by the CR sent next and becomes the three-byte "\nR\r".
    for (const char* packet : {"\r", "\n\r", "E\r", "\nR"}) {  // the last is framed with the next CR
        peer.send(packet);
        rig.settle();
    }
    peer.send("\r");
    rig.settle();
    // "R" is that first three-byte packet; it still matches nothing, so the command keeps waiting.
    EXPECT_EQ(rig.c().LastAnswer, "R") << "a three-byte packet is the first with a text";
    EXPECT_TRUE(rig.c().ChannelState.has(csWaiting));
    EXPECT_EQ(rig.events.packets, 0);
    const std::string after = ReadFile(log);
    // No incoming entry with empty text was added, so the short packets never reached the log.
    EXPECT_EQ(after.substr(before.size()).find(" IN:  \r"), std::string::npos) << after;
}

TEST_F(CommandChannelTest, AnAnswerSplitIntoSingleBytesIsFramedWhole) {
    // The link delivers one byte per read, so the framer must join the pieces into one answer.
    rig.link.setChunkSize(1);
    Connect(cmCommand, "ERROR");
    EXPECT_TRUE(rig.c().IsDeviceReady());
    peer.answerText("verhw?", "VERHW=2.1");
    Start(dcHardVersion, kHardVersionCommand);
    EXPECT_EQ(rig.c().LastAnswer, "VERHW=2.1");
    EXPECT_EQ(rig.events.packets, 1);
}

// TESTPROGRAM ends any command as a success but leaves IsAnswerOk as the previous answer set it.
TEST_F(CommandChannelTest, TestProgramEndsACommandAsSuccessButKeepsIsAnswerOk) {
    Connect(cmCommand, "ERROR");
    peer.answerText("model?", "ERROR");
    Start(dcMODEL, kModelCommand);
    // The refused "model?" first sets IsAnswerOk to false.
    ASSERT_FALSE(rig.c().IsAnswerOk);
    peer.answerText("verhw?", "TESTPROGRAM");
    Start(dcHardVersion, kHardVersionCommand);
    EXPECT_EQ(rig.events.packets, 2);
    // TESTPROGRAM keeps that false while still completing the command with a packet.
    EXPECT_FALSE(rig.c().IsAnswerOk);
    EXPECT_EQ(rig.c().CurrentCommand, dcNone);
    EXPECT_TRUE(rig.c().ChannelState.has(csAnswered));

    peer.answerText("versw?", "VERSW=2.1.5.7");
    Start(dcSoftVersion, kSoftVersionCommand);
    // After a good answer IsAnswerOk is true, and a TESTPROGRAM reply to "save" keeps it true and
    // still marks the parameters complete.
    ASSERT_TRUE(rig.c().IsAnswerOk);
    peer.answerText("save", "TESTPROGRAM");
    Start(dcSave, kSaveCommand);
    EXPECT_TRUE(rig.c().IsAnswerOk);
    EXPECT_TRUE(rig.c().ParamsComplete);
}

TEST_F(CommandChannelTest, ALineWithBothTextsIsAFailureOnceConnected) {
    Connect(cmCommand, "ERROR");
    // Unlike the probe, where success is tested first, an answer holding both texts counts as a
    // refusal here.
    peer.answerText("save", "OK ERROR");
    Start(dcSave, kSaveCommand);
    EXPECT_FALSE(rig.c().IsAnswerOk);
    EXPECT_FALSE(rig.c().ParamsComplete);
}

TEST_F(CommandChannelTest, ALineThatMatchesNothingLeavesTheCommandOutstanding) {
    Connect(cmCommand, "ERROR");
    // "+CREG: 1" matches neither text nor a debug prefix, so it is passed over and the command
    // waits for "VERHW=2.1", the only packet raised.
    peer.answer("verhw?", "\r\n+CREG: 1\r\n\r\nVERHW=2.1\r\n");
    Start(dcHardVersion, kHardVersionCommand);
    EXPECT_EQ(rig.events.packets, 1);
    EXPECT_EQ(rig.c().LastAnswer, "VERHW=2.1");
}

// A refused query or "save" ends the command and tells the owner, with IsAnswerOk false.
TEST_F(CommandChannelTest, ARefusedQueryOrSaveCompletesWithIsAnswerOkFalse) {
    Connect(cmCommand, "ERROR");
    // The three queries and "save", each refused in turn; every refusal must end its command and
    // raise exactly one packet.
    const std::pair<TDeviceCommand, TCommandText> commands[] = {
        {dcHardVersion, kHardVersionCommand},
        {dcSoftVersion, kSoftVersionCommand},
        {dcMODEL, kModelCommand},
        {dcSave, kSaveCommand},
    };
    int expectedPackets = 0;
    for (const auto& [code, text] : commands) {
        peer.answerText(std::string(text.Line), "ERROR");
        Start(code, text);
        ++expectedPackets;
        EXPECT_EQ(rig.events.packets, expectedPackets) << DeviceCommandName(code);
        EXPECT_FALSE(rig.c().IsAnswerOk);
        EXPECT_EQ(rig.c().CurrentCommand, dcNone);
        EXPECT_EQ(rig.c().LastCommand, code);
        EXPECT_TRUE(rig.c().IsDeviceReady());
    }
    // ParamsComplete stays false because "save" was refused.
    EXPECT_FALSE(rig.c().ParamsComplete);
}

// In boot-loader mode the main program answers the version queries before "boot"; a refusal
// there must reach the owner too.
TEST_F(CommandChannelTest, ARefusedVersionQueryFromTheMainProgramCompletesInBootLoaderMode) {
    Connect(cmBootLoader, "ERROR");
    // The main program answered the probe, so the button is found but not connected; the version
    // queries still have to complete.
    ASSERT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsProgram}));
    const std::pair<TDeviceCommand, TCommandText> commands[] = {
        {dcHardVersion, kHardVersionCommand},
        {dcSoftVersion, kSoftVersionCommand},
    };
    int expectedPackets = 0;
    for (const auto& [code, text] : commands) {
        peer.answerText(std::string(text.Line), "ERROR");
        Start(code, text);
        ++expectedPackets;
        EXPECT_EQ(rig.events.packets, expectedPackets) << DeviceCommandName(code);
        EXPECT_FALSE(rig.c().IsAnswerOk);
        EXPECT_EQ(rig.c().CurrentCommand, dcNone);
        EXPECT_TRUE(rig.c().ChannelState.has(csAnswered));
    }
}

TEST_F(CommandChannelTest, TheTimeOutEndsTheCommandOnTheChannelOnly) {
    Connect(cmCommand, "ERROR");
    peer.answer("run", "");
    // The time-out is expected to leave IsAnswerOk unchanged, so its value is kept for comparison.
    const bool answerOkBefore = rig.c().IsAnswerOk;
    const Millis armedAt = rig.loop.now();
    ASSERT_TRUE(rig.c().SendRun());
    rig.settle();
    // The advance counts from when "run" went out, less any time settle already spent, stopping
    // one millisecond short of expiry.
    rig.loop.advance(armedAt + kAnswerTimeOutMs - 1 - rig.loop.now());
    EXPECT_EQ(rig.events.timeouts, 0);
    // The button is not ready while the command is outstanding.
    EXPECT_FALSE(rig.c().IsDeviceReady());
    rig.loop.advance(1);
    EXPECT_EQ(rig.events.timeouts, 1);
    EXPECT_TRUE(rig.c().ChannelState.has(csAnswered));
    EXPECT_FALSE(rig.c().ChannelState.has(csWaiting));
    // The time-out ends only the channel: the command fields still name "run", the framer is off
    // and the button counts as ready again.
    EXPECT_EQ(rig.c().CurrentCommand, dcRun);
    EXPECT_EQ(rig.c().LastCommand, dcRun);
    EXPECT_EQ(rig.c().IsAnswerOk, answerOkBefore);
    EXPECT_FALSE(rig.c().DataPacket->enabled());
    EXPECT_TRUE(rig.c().IsDeviceReady());
    // A late answer finds the framer idle.
    peer.send("\r\nOK\r\n");
    rig.settle();
    EXPECT_EQ(rig.events.packets, 0);
    rig.loop.advance(2 * kAnswerTimeOutMs);
    EXPECT_EQ(rig.events.timeouts, 1);
}

TEST_F(CommandChannelTest, ASecondCommandWhileOneIsOutstandingIsRefused) {
    Connect(cmBootLoader, "OK");
    peer.answer("run", "");
    // While "run" waits, every other sender returns false and puts nothing on the wire; only
    // "loader" and "run" are ever seen.
    ASSERT_TRUE(rig.c().SendRun());
    EXPECT_FALSE(rig.c().SendRun());
    EXPECT_FALSE(rig.c().SendULoader());
    EXPECT_FALSE(rig.c().SendRunB());
    EXPECT_FALSE(rig.c().SetBootLoaderMode());
    rig.settle();
    EXPECT_EQ(peer.lines(), (std::vector<std::string>{"loader", "run"}));
    EXPECT_EQ(rig.c().LastCommand, dcRun);
}

TEST_F(CommandChannelTest, ACommandToAMissingButtonIsStartedButNotSent) {
    // With no devices listed, SendRun still returns true and records dcRun, but the channel state
    // stays empty and no byte is written.
    rig.source.setDevices({});
    rig.c().SetControllerMode(cmBootLoader);
    rig.c().SetActive(true);
    EXPECT_TRUE(rig.c().SendRun());
    EXPECT_EQ(rig.c().CurrentCommand, dcRun);
    EXPECT_TRUE(rig.c().ChannelState.empty());
    EXPECT_TRUE(rig.link.bytesFromPc().empty());
}

// ---- Boot-loader mode dispatch ------------------------------------------------------------

TEST_F(CommandChannelTest, BootLoaderModeCompletesItsCommandsEitherWay) {
    // In boot-loader mode, success or refusal alike ends the command with a packet; IsAnswerOk
    // records which one it was.
    Connect(cmBootLoader, "OK");
    peer.answerText("run", "OK");
    peer.answerText("uloader", "ERROR");
    // "BOOTLOADER" is the success text for SendRunB, whose line is "boot".
    peer.answerText("boot", "BOOTLOADER");
    ASSERT_TRUE(rig.c().SendRun());
    rig.settle();
    EXPECT_EQ(rig.events.packets, 1);
    EXPECT_TRUE(rig.c().IsAnswerOk);
    ASSERT_TRUE(rig.c().SendULoader());
    rig.settle();
    EXPECT_EQ(rig.events.packets, 2);
    EXPECT_FALSE(rig.c().IsAnswerOk);
    EXPECT_EQ(rig.c().LastCommand, dcULoader);
    ASSERT_TRUE(rig.c().SendRunB());
    rig.settle();
    EXPECT_EQ(rig.events.packets, 3);
    EXPECT_TRUE(rig.c().IsAnswerOk);
    EXPECT_EQ(rig.c().LastCommand, dcRunB);
    EXPECT_EQ(peer.lines(), (std::vector<std::string>{"loader", "run", "uloader", "boot"}));
    // A new probe of the connected boot loader (the updater's reconnect) is answered like a command.
    rig.c().ConnectDevice();
    rig.settle();
    EXPECT_EQ(rig.events.packets, 4);
    EXPECT_TRUE(rig.c().IsAnswerOk);
    EXPECT_EQ(rig.c().LastCommand, dcConnect);
    EXPECT_EQ(rig.c().CurrentCommand, dcNone);
}

TEST_F(CommandChannelTest, SetBootLoaderModeSendsBootWithDtrOffAndProbesTheBootLoader) {
    Connect(cmBootLoader, "ERROR");  // the main program answers
    ASSERT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsProgram}));
    // The hook checks DTR at the moment "boot" is seen, then scripts the boot loader's OK for the
    // probe that follows the restart.
    peer.onLine = [this](const std::string& line) {
        if (line == "boot") {
            EXPECT_FALSE(rig.link.dtr()) << "DTR is off while boot is sent";
            peer.answerText("loader", "OK");  // restarted into the boot loader
        }
    };
    peer.answerText("boot", "BOOTLOADER");
    ASSERT_TRUE(rig.c().SetBootLoaderMode());
    EXPECT_EQ(rig.c().LastCommand, dcBootLoader);
    rig.settle();
    // DTR is back on after the exchange, and the earlier dsProgram flag stays alongside
    // dsConnected and dsBootLoader.
    EXPECT_TRUE(rig.link.dtr());
    EXPECT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsProgram, dsConnected, dsBootLoader}));
    EXPECT_EQ(peer.lines(), (std::vector<std::string>{"loader", "boot", "loader"}));
    // Neither the "boot" answer nor the follow-up probe is reported as a packet.
    EXPECT_EQ(rig.events.packets, 0);
    EXPECT_TRUE(rig.c().IsDeviceReady());
}

// A main program that refuses "boot" stays where it is: the owner hears of it, nothing is probed,
// and the channel takes the next command.
TEST_F(CommandChannelTest, ARefusedBootCompletesForTheOwnerAndProbesNothing) {
    Connect(cmBootLoader, "ERROR");
    ASSERT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsProgram}));
    peer.answerText("boot", "ERROR");
    ASSERT_TRUE(rig.c().SetBootLoaderMode());
    rig.settle();
    EXPECT_EQ(rig.events.packets, 1);
    EXPECT_FALSE(rig.c().IsAnswerOk);
    EXPECT_EQ(rig.c().CurrentCommand, dcNone);
    EXPECT_EQ(rig.c().LastCommand, dcBootLoader);
    EXPECT_TRUE(rig.c().ChannelState.has(csAnswered));
    // A refused "boot" leaves DeviceState as it was and sends no second probe.
    EXPECT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsProgram}));
    EXPECT_EQ(peer.lines(), (std::vector<std::string>{"loader", "boot"}));
    // The channel is free again, so the same request is accepted at once.
    EXPECT_TRUE(rig.c().SetBootLoaderMode());
}

// ---- Noise from the button ----------------------------------------------------------------

// Random bytes, stray line ends and fragments of real answers, in every mode and during every kind
// of command: nothing crashes or hangs, and a clean probe afterwards still connects.
TEST_F(CommandChannelTest, NoiseFromTheButtonNeverBreaksTheChannel) {
    const char* fragments[] = {"\r", "\n", "OK", "ERROR", "C", "CCC", "VERHW=", "TESTPROGRAM", "DEBUG ::", "BOOTLOADER"};
    const TControllerMode modes[] = {cmUnknown, cmCommand, cmBootLoader};
    // A fixed seed makes the noise the same on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // The linear congruential step wraps modulo 2^32; dropping the low 8 bits avoids the
        // short-period low bits of such a generator.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    Connect(cmCommand, "ERROR");
    // "loader" now gets no reply, so any probe started during the noise can only end by time-out.
    peer.answer("loader", "");
    for (int round = 0; round < 300; ++round) {
        rig.c().SetControllerMode(modes[next() % 3]);
        // A new command is started only when none is waiting, since a second one would be refused
        // anyway.
        if (!rig.c().ChannelState.has(csWaiting)) {
            switch (next() % 4) {
                case 0: rig.c().SendRun(); break;
                case 1: rig.c().SendULoader(); break;
                case 2: rig.c().StartLoadProgBin(); break;
                default: rig.c().ConnectDevice(); break;
            }
        }
        std::string noise;
        // Zero to five pieces per round, each either a known fragment or one random byte.
        for (int piece = 0, n = static_cast<int>(next() % 6); piece < n; ++piece) {
            if (next() % 2 == 0) noise += fragments[next() % std::size(fragments)];
            else noise += static_cast<char>(next() % 256);
        }
        peer.send(noise);
        rig.settle();
        // Up to 2999 ms pass per round, so time-outs and timers fire in between the noise.
        rig.loop.advance(static_cast<Millis>(next() % 3000));
    }
    // Whatever state the noise left, a removal and a clean arrival bring the button back.
    rig.loop.advance(10 * kAnswerTimerMs);
    rig.c().SetControllerMode(cmCommand);
    peer.answerText("loader", "ERROR");
    // Removing and re-adding the port, then waiting the arrival delay, forces a fresh discovery
    // and probe whatever state the noise left.
    rig.source.remove(kButtonPort);
    rig.source.add(ScriptedDeviceSource::deviceOn(kButtonPort));
    rig.loop.advance(kArrivalDelayMs);
    rig.settle();
    EXPECT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsConnected, dsProgram})) << DeviceStateText(rig.c().DeviceState);
}

// ---- Traffic log ----------------------------------------------------------------------------

TEST_F(CommandChannelTest, TheTrafficLogHoldsBothDirectionsInOrder) {
    const auto folder = TestFolder();
    const auto log = folder / "Kelmet20260101.log";
    rig.c().SetIsControllerLog(true);
    // Switching on without a file name leaves the log off; only the second call, after the name is
    // set, creates the file.
    EXPECT_FALSE(rig.c().IsControllerLog) << "no log without a name";
    rig.c().SetControllerLogFileName(log.string());
    rig.c().SetIsControllerLog(true);
    EXPECT_TRUE(std::filesystem::exists(log)) << "switching on creates the file";

    // Both replies are scripted before Connect, and the "model?" reply carries a debug line ahead
    // of the real answer.
    peer.answerText("verhw?", "VERHW=2.1");
    peer.answer("model?", "\r\nDEBUG :: hello\r\n\r\nMODEL=OST-1\r\n");
    Connect(cmCommand, "ERROR");
    Start(dcHardVersion, kHardVersionCommand);
    Start(dcMODEL, kModelCommand);

    const std::string text = ReadFile(log);
    // Each entry is a timestamp to the millisecond, then " OUT: " or " IN:  " padded to the same
    // width, then the text.
    const std::regex lineLayout(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})( OUT: | IN:  )(.*))");
    std::vector<std::string> entries;
    std::size_t at = 0;
    // The log is split on CR LF; a trailing piece without one stops the test at the ASSERT.
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
        const std::string line = text.substr(at, end - at);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, lineLayout)) << line;
        // Only direction and text are kept, so the comparison does not depend on clock values.
        entries.push_back(m[2].str() + m[3].str());
        at = end + 2;
    }
    // The debug line is logged as incoming even though it is never dispatched.
    EXPECT_EQ(entries, (std::vector<std::string>{" OUT: loader", " IN:  ERROR", " OUT: verhw?", " IN:  VERHW=2.1",
                                                 " OUT: model?", " IN:  DEBUG :: hello", " IN:  MODEL=OST-1"}));

    rig.c().SetControllerLogFileName("");
    EXPECT_FALSE(rig.c().IsControllerLog) << "no log without a name";
}

// The GPRS password does not reach the log, neither sent nor answered, unless the owner asks for it;
// a button's control characters arrive in the log as escapes; the log is its user's alone.
TEST_F(CommandChannelTest, TheTrafficLogMasksThePasswordAndEscapesControls) {
    const auto folder = TestFolder();
    const auto log = folder / "traffic.log";
    rig.c().SetControllerLogFileName(log.string());
    rig.c().SetIsControllerLog(true);
    peer.answerText("GPRSP=s3cr3t", "OK");
    peer.answerText("GPRSP?", "GPRSP=s3cr3t");
    // The reply carries control bytes and an embedded CR, which frames the answer there.
    peer.answerText("model?", "MODEL=\x1b]52;c;eA==\x07OST\r1");
    Connect(cmCommand, "ERROR");
    // Ad hoc command texts; dcNone serves as their command code.
    const TCommandText setPassword{"GPRSP=s3cr3t", "OK", "ERROR"};
    const TCommandText askPassword{"GPRSP?", "GPRSP=", "ERROR"};
    Start(dcNone, setPassword);
    Start(dcNone, askPassword);
    Start(dcMODEL, kModelCommand);
    std::string text = ReadFile(log);
    EXPECT_EQ(text.find("s3cr3t"), std::string::npos) << text;
    // The value after "GPRSP=" becomes "***" both when sent and when answered, while the bare
    // query "GPRSP?" is logged as is.
    EXPECT_NE(text.find(" OUT: GPRSP=***\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" IN:  GPRSP=***\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" OUT: GPRSP?\r\n"), std::string::npos) << text;
    // Control bytes appear as \x escapes; the check stops at "OST", where the embedded CR ends the
    // framed line.
    EXPECT_NE(text.find(" IN:  MODEL=\\x1b]52;c;eA==\\x07OST"), std::string::npos) << text;
#ifndef _WIN32
    // Owner read and write only; the check is skipped on Windows, where std::filesystem
    // permissions do not model owner bits.
    EXPECT_EQ(std::filesystem::status(log).permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif

    // With LogSecretValues set, the same query's answer is logged with its value.
    rig.c().LogSecretValues = true;
    Start(dcNone, askPassword);
    text = ReadFile(log);
    EXPECT_NE(text.find(" IN:  GPRSP=s3cr3t\r\n"), std::string::npos) << text;
}

TEST_F(CommandChannelTest, AnUnwritableTrafficLogIsReportedOnceAndTheLinesStillFlow) {
    const auto folder = TestFolder();
    ErrorLogCapture errors(folder);
    const auto log = folder / "traffic.log";
    rig.c().SetControllerLogFileName(log.string());
    rig.c().SetIsControllerLog(true);
    ASSERT_TRUE(rig.c().IsControllerLog);
    // The log becomes unwritable: a folder now stands where the file was.
    std::filesystem::remove(log);
    std::filesystem::create_directory(log);

    peer.answerText("verhw?", "VERHW=2.1");
    Connect(cmCommand, "ERROR");
    // Failed log writes do not stop traffic: the probe and its answer still go through.
    EXPECT_TRUE(rig.c().IsDeviceReady()) << "the probe went out and its answer was dispatched";
    Start(dcHardVersion, kHardVersionCommand);
    EXPECT_EQ(rig.events.packets, 1);
    EXPECT_EQ(peer.lines(), (std::vector<std::string>{"loader", "verhw?"}));

    // Several writes failed, yet only one error line was written.
    EXPECT_EQ(errors.lineCount(), 1) << errors.text();
    EXPECT_NE(errors.text().find("TAlarmButtonController.SendString. Exception EInOutError"), std::string::npos)
        << errors.text();

    // Once the log can be written again, a later failure is reported again.
    std::filesystem::remove(log);
    Start(dcHardVersion, kHardVersionCommand);
    EXPECT_EQ(ReadFile(log).find("VERHW=2.1") != std::string::npos, true);
    std::filesystem::remove(log);
    std::filesystem::create_directory(log);
    Start(dcHardVersion, kHardVersionCommand);
    EXPECT_EQ(errors.lineCount(), 2);
    // Three packets: one from each "verhw?", whatever the log did.
    EXPECT_EQ(rig.events.packets, 3);
}

TEST_F(CommandChannelTest, ALogThatCannotBeCreatedIsReportedWhenSwitchedOn) {
    const auto folder = TestFolder();
    ErrorLogCapture errors(folder);
    // The parent folder does not exist, so opening the log fails when it is switched on.
    rig.c().SetControllerLogFileName((folder / "missing" / "traffic.log").string());
    rig.c().SetIsControllerLog(true);
    EXPECT_EQ(errors.lineCount(), 1);
    EXPECT_NE(errors.text().find("TAlarmButtonController.SetIsControllerLog"), std::string::npos);
    Connect(cmCommand, "ERROR");
    EXPECT_TRUE(rig.c().IsDeviceReady());
    // The traffic that follows adds no further report.
    EXPECT_EQ(errors.lineCount(), 1);
}

}  // namespace
}  // namespace ostrel::testing

// ---- The probe against the simulated button -------------------------------------------------

namespace ostrel::testing {
namespace {

TEST(ProbeAgainstSimulatedButton, TheMainProgramIsReadyAtOnce) {
    SimulatedButtonRig rig;
    // Activate must succeed within a 1000 ms budget, and the only line the simulated button
    // receives is "loader".
    ASSERT_TRUE(rig.Activate(cmCommand, 1000));
    EXPECT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsConnected, dsProgram}));
    EXPECT_EQ(rig.sim.button().linesReceived(), (std::vector<std::string>{"loader"}));
}

TEST(ProbeAgainstSimulatedButton, ABootLoaderIsToldToRunAndTheMainProgramIsFoundASecondLater) {
    // Runs once with the button staying on the bus and once with it leaving while it restarts.
    for (bool leaveBus : {false, true}) {
        SCOPED_TRACE(leaveBus ? "the button leaves the bus while it restarts" : "the button stays on the bus");
        sim::SimOptions options;
        options.startInBootLoader = true;
        options.leaveBusOnRestart = leaveBus;
        SimulatedButtonRig rig(options);
        rig.c().SetControllerMode(cmCommand);
        rig.c().SetActive(true);
        // The rediscovery timer being armed shows the boot loader answered the probe and "run" was
        // sent.
        ASSERT_TRUE(rig.runUntil([&] { return rig.c().ReLoaderTimer.enabled(); }, 1000));
        // When the button leaves the bus, dsBootLoader may already be cleared, so it is only
        // required in the stay-on case.
        EXPECT_TRUE(rig.c().DeviceState.has(dsBootLoader) || leaveBus);
        const Millis answeredAt = rig.loop().now();
        ASSERT_TRUE(rig.runUntil([&] { return rig.c().IsDeviceReady(); }, 10 * kReLoaderDelayMs));
        // Readiness comes no sooner than one rediscovery delay after "run" was answered.
        EXPECT_GE(rig.loop().now() - answeredAt, kReLoaderDelayMs);
        EXPECT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsConnected, dsProgram}));
        EXPECT_EQ(rig.sim.button().running(), sim::RunningImage::MainProgram);
        const auto& lines = rig.sim.button().linesReceived();
        // More than three lines may arrive if the restart raised extra arrivals, so only the first
        // three are compared.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ((std::vector<std::string>(lines.begin(), lines.begin() + 3)),
                  (std::vector<std::string>{"loader", "run", "loader"}));
        // Whatever arrivals the restart raised, the button stays ready.
        rig.loop().advance(2 * kArrivalDelayMs);
        EXPECT_TRUE(rig.c().IsDeviceReady());
    }
}

TEST(ProbeAgainstSimulatedButton, BootLoaderModeIsReadyWithTheBootLoaderOnly) {
    SimulatedButtonRig rig;
    rig.c().SetControllerMode(cmBootLoader);
    rig.c().SetActive(true);
    // In boot-loader mode the main program earns dsProgram but not readiness; SetBootLoaderMode
    // then restarts the simulated button into the boot loader.
    ASSERT_TRUE(rig.runUntil([&] { return rig.c().DeviceState.has(dsProgram); }, 1000));
    EXPECT_FALSE(rig.c().IsDeviceReady());
    ASSERT_TRUE(rig.c().SetBootLoaderMode());
    ASSERT_TRUE(rig.runUntil([&] { return rig.c().IsDeviceReady(); }, 5000));
    EXPECT_EQ(rig.sim.button().running(), sim::RunningImage::BootLoader);
    EXPECT_TRUE(rig.c().DeviceState.has(dsBootLoader));
}

}  // namespace
}  // namespace ostrel::testing
