// Boot-loader commands and firmware transfers against the simulated button on virtual time.

#include <gtest/gtest.h>

#include <ostream>

#include "controller/AlarmButtonController.h"
#include "controller/ControllerTimings.h"
#include "controller/ScriptedPeer.h"
#include "controller/SimulatedButtonRig.h"
#include "simulator/ImageMaker.h"

namespace ostrel::testing {
namespace {

constexpr Millis kTransferLimitMs = 600000;  // far more than any transfer here needs
constexpr std::size_t kImagePayloadBytes = 20 * 1024 + 123;  // not a whole number of blocks

// Options for a simulated button that is already in its boot loader, so Activate(cmBootLoader)
// finds dsBootLoader without having to restart it first.
sim::SimOptions InBootLoader() {
    sim::SimOptions options;
    options.startInBootLoader = true;
    return options;
}

// The ofstream temporary is flushed and closed at the end of its full expression, so the file
// holds every byte before its path is returned for SetProtocolFileMask.
std::string WriteImage(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
    const auto path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

class BootLoaderTest : public ::testing::Test {
protected:
    explicit BootLoaderTest(sim::SimOptions options = InBootLoader()) : rig(std::move(options)) {}
    void SetUp() override {
        // ASSERT inside SetUp ends the test before its body runs, so no body runs against an
        // unready button.
        ASSERT_TRUE(rig.Activate(cmBootLoader));
        ASSERT_EQ(rig.c().DeviceState, (TDeviceState{dsFound, dsConnected, dsBootLoader}));
        image = sim::makeImage("2.1.6.0", kImagePayloadBytes, 7);
        rig.c().SetProtocolFileMask(WriteImage(TestFolder(), "Base.bin", image));
    }
    // True once the write command has ended either way, by a reported packet or a time-out; false
    // if kTransferLimitMs passes first. Callers then check which of the two it was.
    bool TransferEnded() {
        return rig.runUntil([this] { return rig.events.packets + rig.events.timeouts > 0; }, kTransferLimitMs);
    }
    SimulatedButtonRig rig;
    std::string image;
};

// Starting a write clears the three version strings, arms the AnswerTimer watchdog and frames
// replies for the handshake with the write request's time-out; these settings change again at each
// later stage checked below.
TEST_F(BootLoaderTest, AWriteRequestTransfersTheImageAndEndsWithTheButtonsOk) {
    rig.c().HardVersion = "2.1";
    rig.c().BootVersion = "2.1.1.0";
    rig.c().SoftVersion = "2.1.5.7";
    rig.c().StartLoadProgBin();
    EXPECT_EQ(rig.c().LastCommand, dcWriteProg);
    EXPECT_TRUE(rig.c().HardVersion.empty());
    EXPECT_TRUE(rig.c().BootVersion.empty());
    EXPECT_TRUE(rig.c().SoftVersion.empty());
    EXPECT_NE(rig.c().AnswerTimer, nullptr);
    EXPECT_EQ(rig.c().DataPacket->endString(), kHandshakeEndString);
    EXPECT_EQ(rig.c().DataPacket->timeOut(), kWriteRequestTimeOutTicks);

    // The receiver's "CCC" starts the transfer.
    ASSERT_TRUE(rig.runUntil([this] { return rig.c().CurrentCommand == dcXmodem; }, kAnswerTimerMs));
    EXPECT_EQ(rig.c().LastCommand, dcXmodem);
    // Once the transfer runs, the watchdog is gone, so a long transfer cannot be cut off by it.
    EXPECT_EQ(rig.c().AnswerTimer, nullptr);
    EXPECT_TRUE(rig.c().IsDeviceReady()) << "ready during the transfer, yet busy";
    EXPECT_TRUE(rig.c().ChannelState.has(csWaiting));
    EXPECT_EQ(rig.events.packets, 0);

    ASSERT_TRUE(TransferEnded());
    EXPECT_EQ(rig.events.timeouts, 0);
    EXPECT_EQ(rig.events.packets, 1);
    EXPECT_EQ(rig.c().LastCommand, dcXmodem);
    EXPECT_EQ(rig.c().CurrentCommand, dcNone);
    EXPECT_TRUE(rig.c().IsAnswerOk);
    // After the transfer, framing goes back to answer lines, and the button's final answer is
    // waited for with the transfer time-out.
    EXPECT_EQ(rig.c().DataPacket->endString(), kAnswerEndString);
    EXPECT_EQ(rig.c().DataPacket->timeOut(), kTransferTimeOutTicks);
    // The count equals the image file's size, although the last block is only partly filled.
    EXPECT_EQ(rig.c().Protocol->BytesTransferred(), static_cast<std::int64_t>(image.size()));
    EXPECT_GT(rig.protocol.status, 0);
    EXPECT_EQ(rig.protocol.finishes, 1);
    EXPECT_EQ(rig.protocol.lastFinishCode, Xmodem1kSender::ecNone);
    ASSERT_FALSE(rig.sim.button().imagesReceived().empty());
    EXPECT_TRUE(rig.sim.button().imagesReceived().back().accepted);
    EXPECT_EQ(rig.sim.button().imagesReceived().back().bytes, image);
    EXPECT_TRUE(rig.c().IsDeviceReady());

    // Then "run" starts the new program.
    ASSERT_TRUE(rig.c().SendRun());
    // The second packet is the answer to "run"; 5000 ms of virtual time bounds the wait.
    ASSERT_TRUE(rig.runUntil([this] { return rig.events.packets == 2; }, 5000));
    EXPECT_TRUE(rig.c().IsAnswerOk);
    EXPECT_EQ(rig.c().LastCommand, dcRun);
}

TEST_F(BootLoaderTest, ASecondWriteRequestDuringATransferDoesNothing) {
    rig.c().StartLoadProgBin();
    ASSERT_TRUE(rig.runUntil([this] { return rig.c().CurrentCommand == dcXmodem; }, kAnswerTimerMs));
    ASSERT_TRUE(rig.c().Protocol->inProgress());
    // Snapshot of the lines the button has received, so the check below shows that none of the
    // three calls put a line on the wire.
    const auto lines = rig.sim.button().linesReceived();
    rig.c().StartLoadProgBin();
    rig.c().StartSaveProgBootBin();
    EXPECT_FALSE(rig.c().SendRun());
    EXPECT_EQ(rig.c().CurrentCommand, dcXmodem);
    EXPECT_EQ(rig.c().AnswerTimer, nullptr);
    ASSERT_TRUE(TransferEnded());
    EXPECT_TRUE(rig.c().IsAnswerOk);
    EXPECT_EQ(rig.sim.button().linesReceived(), lines);
    EXPECT_EQ(rig.sim.button().imagesReceived().size(), 1u);
}

TEST_F(BootLoaderTest, ATransferToAButtonThatLeavesEndsWithoutACrash) {
    rig.c().StartLoadProgBin();
    // Waits until the transfer has really started, so the unplug cuts it off mid-image rather than
    // during the handshake.
    ASSERT_TRUE(rig.runUntil([this] { return rig.c().Protocol->BytesTransferred() > 0; }, 20000));
    rig.sim.unplug();
    rig.loop().advance(100);
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsNoDevice});
    EXPECT_FALSE(rig.c().Protocol->inProgress());
    // Running the whole limit afterwards shows that no late packet comes from the cut-off
    // transfer.
    rig.loop().advance(kTransferLimitMs);
    EXPECT_EQ(rig.events.packets, 0);
}

// With no image file the protocol fails at once with ecFileNotFound, and the channel goes to
// answered, not waiting, so the next command is not blocked.
TEST_F(BootLoaderTest, AMissingImageFileEndsTheCommandInsteadOfHangingIt) {
    rig.c().SetProtocolFileMask((TestFolder() / "no-such-image.bin").string());
    rig.c().StartLoadProgBin();
    ASSERT_TRUE(TransferEnded());
    EXPECT_EQ(rig.protocol.errors, 1);
    EXPECT_EQ(rig.protocol.lastFinishCode, Xmodem1kSender::ecFileNotFound);
    // Passes unless the answer is OK and exactly one packet came, the pair that a written image
    // produces.
    EXPECT_FALSE(rig.c().IsAnswerOk && rig.events.packets == 1) << "never reported as a written image";
    EXPECT_TRUE(rig.c().ChannelState.has(csAnswered));
    EXPECT_FALSE(rig.c().ChannelState.has(csWaiting));
}

TEST_F(BootLoaderTest, SwitchingOffDuringATransferEndsIt) {
    rig.c().StartLoadProgBin();
    ASSERT_TRUE(rig.runUntil([this] { return rig.c().Protocol->BytesTransferred() > 0; }, 20000));
    rig.c().SetActive(false);
    // Switching off ends the protocol itself: it finishes exactly once, with a code other than
    // ecNone.
    EXPECT_FALSE(rig.c().Protocol->inProgress());
    EXPECT_EQ(rig.protocol.finishes, 1);
    EXPECT_NE(rig.protocol.lastFinishCode, Xmodem1kSender::ecNone);
    rig.loop().advance(kTransferLimitMs);
    EXPECT_EQ(rig.events.packets + rig.events.timeouts, 0);
}

TEST(BootLoaderNotReady, AWriteRequestToTheMainProgramDoesNothing) {
    SimulatedButtonRig rig;  // the main program runs
    rig.c().SetControllerMode(cmBootLoader);
    rig.c().SetActive(true);
    // dsProgram means the probe was answered as by the main program, which is not ready for
    // boot-loader commands.
    ASSERT_TRUE(rig.runUntil([&] { return rig.c().DeviceState.has(dsProgram); }, 10000));
    EXPECT_FALSE(rig.c().IsDeviceReady());
    const auto lines = rig.sim.button().linesReceived();
    rig.c().StartLoadProgBin();
    rig.c().StartSaveProgBootBin();
    // Two watchdog periods pass with no line sent and no time-out, so nothing was armed.
    rig.loop().advance(2 * kAnswerTimerMs);
    EXPECT_EQ(rig.sim.button().linesReceived(), lines);
    EXPECT_EQ(rig.c().AnswerTimer, nullptr);
    EXPECT_EQ(rig.events.timeouts, 0);
}

// A line that corrupts bytes and an acknowledgement that goes missing cost retries, not the image.
struct LineFaultCase {
    // Shown as the case's name in test names and failure messages.
    const char* what;
    double corruptRate;
    // As the EOT case below shows, dropAck counts acknowledgements from 1: the nth one is dropped,
    // and 0 drops none.
    int dropAck;
};
// Test names and failures show the case, not its bytes.
void PrintTo(const LineFaultCase& c, std::ostream* os) { *os << c.what; }

class FaultyLineTest : public ::testing::TestWithParam<LineFaultCase> {};

TEST_P(FaultyLineTest, TheImageArrivesExactly) {
    sim::SimOptions options = InBootLoader();
    options.corruptRate = GetParam().corruptRate;
    // A fixed seed corrupts the same bytes on every run, so the check that retries happened gives
    // the same result each time.
    options.corruptSeed = 3;
    options.dropAck = GetParam().dropAck;
    SimulatedButtonRig rig(options);
    ASSERT_TRUE(rig.Activate(cmBootLoader));
    const std::string image = sim::makeImage("2.1.6.0", kImagePayloadBytes, 11);
    rig.c().SetProtocolFileMask(WriteImage(TestFolder(), "Base.bin", image));
    rig.c().StartLoadProgBin();
    ASSERT_TRUE(rig.runUntil([&] { return rig.events.packets + rig.events.timeouts > 0; }, kTransferLimitMs));
    EXPECT_EQ(rig.events.timeouts, 0);
    EXPECT_TRUE(rig.c().IsAnswerOk);
    EXPECT_EQ(rig.c().LastCommand, dcXmodem);
    // Proves the fault struck: without a retry the case would not test recovery at all.
    EXPECT_GT(rig.protocol.retries, 0) << "the fault did strike";
    ASSERT_FALSE(rig.sim.button().imagesReceived().empty());
    EXPECT_EQ(rig.sim.button().imagesReceived().back().bytes, image);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultyLineTest,
                         ::testing::Values(LineFaultCase{"corrupted bytes", 0.0002, 0},
                                           LineFaultCase{"a dropped acknowledgement", 0.0, 3},
                                           LineFaultCase{"both", 0.0002, 2}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The button's ACK to the end of the transfer is lost: it has stored the image and says so, then
// acknowledges the repeated end. Its verdict must reach the owner, not be taken for a silent button.
TEST(LostEndAcknowledgement, TheButtonsVerdictStillCompletesTheTransfer) {
    const std::string image = sim::makeImage("2.1.6.0", kImagePayloadBytes, 19);
    sim::SimOptions options = InBootLoader();
    // Rounds up to whole blocks: for instance 2500 bytes in 1024-byte blocks give (2500 + 1023) /
    // 1024 = 3. One acknowledgement per block then makes blocks + 1 the acknowledgement that
    // follows the last block.
    const auto blocks = (image.size() + Xmodem1kSender::kBlockSize - 1) / Xmodem1kSender::kBlockSize;
    options.dropAck = static_cast<int>(blocks) + 1;  // the acknowledgement of EOT
    SimulatedButtonRig rig(options);
    ASSERT_TRUE(rig.Activate(cmBootLoader));
    rig.c().SetProtocolFileMask(WriteImage(TestFolder(), "Base.bin", image));
    rig.c().StartLoadProgBin();
    ASSERT_TRUE(rig.runUntil([&] { return rig.events.packets + rig.events.timeouts > 0; }, kTransferLimitMs));
    EXPECT_EQ(rig.events.timeouts, 0);
    // One packet and no time-out: the button's verdict, sent after the lost acknowledgement, ends
    // the command as success.
    EXPECT_EQ(rig.events.packets, 1);
    EXPECT_EQ(rig.c().LastCommand, dcXmodem);
    EXPECT_TRUE(rig.c().IsAnswerOk);
    EXPECT_EQ(rig.protocol.lastFinishCode, Xmodem1kSender::ecNone);
    ASSERT_FALSE(rig.sim.button().imagesReceived().empty());
    EXPECT_EQ(rig.sim.button().imagesReceived().back().bytes, image);
}

// At 9600 baud an image takes far longer than the answer time-out; only the silence after the
// transfer counts.
TEST(LineRateTransfer, ALongTransferIsNotTakenForASilentButton) {
    sim::SimOptions options = InBootLoader();
    // The slow line stretches the transfer in virtual time past the write request's time-out.
    options.baud = 9600;
    SimulatedButtonRig rig(options);
    ASSERT_TRUE(rig.Activate(cmBootLoader));
    // Twice the payload makes the transfer longer still.
    const std::string image = sim::makeImage("2.1.6.0", 2 * kImagePayloadBytes, 13);
    rig.c().SetProtocolFileMask(WriteImage(TestFolder(), "Base.bin", image));
    const Millis startedAt = rig.loop().now();
    rig.c().StartLoadProgBin();
    ASSERT_TRUE(rig.runUntil([&] { return rig.events.packets + rig.events.timeouts > 0; }, kTransferLimitMs));
    // The transfer outlasted the write request's time-out, so a time-out counted from the request
    // instead of from the end of the transfer would have fired.
    EXPECT_GT(rig.loop().now() - startedAt, LinePacket::ticksToMillis(kWriteRequestTimeOutTicks));
    EXPECT_EQ(rig.events.timeouts, 0);
    EXPECT_TRUE(rig.c().IsAnswerOk);
    EXPECT_EQ(rig.sim.button().imagesReceived().back().bytes, image);
}

TEST(LineRateTransfer, ADiscoveryPassFallingDueDuringATransferLeavesItAlone) {
    sim::SimOptions options = InBootLoader();
    options.baud = 9600;
    SimulatedButtonRig rig(options);
    ASSERT_TRUE(rig.Activate(cmBootLoader));
    const std::string image = sim::makeImage("2.1.6.0", kImagePayloadBytes, 17);
    rig.c().SetProtocolFileMask(WriteImage(TestFolder(), "Base.bin", image));
    rig.c().StartLoadProgBin();
    ASSERT_TRUE(rig.runUntil([&] { return rig.c().Protocol->inProgress(); }, kAnswerTimerMs));
    // An arrival announced just before (the button's last restart) falls due mid-transfer.
    rig.sim.scriptedSource().raise({DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE,
                                    ScriptedDeviceSource::interfaceNameFor(rig.sim.portName())});
    // The arrival's pass falls due here, while the image is still being sent.
    rig.loop().advance(kArrivalDelayMs);
    ASSERT_TRUE(rig.c().Protocol->inProgress()) << "the image takes longer than the arrival delay";
    ASSERT_TRUE(rig.runUntil([&] { return rig.events.packets + rig.events.timeouts > 0; }, kTransferLimitMs));
    EXPECT_TRUE(rig.c().IsAnswerOk);
    EXPECT_EQ(rig.c().LastCommand, dcXmodem);
    EXPECT_EQ(rig.sim.button().imagesReceived().back().bytes, image);
    // The last line the button received is still the write request, so the pass sent no probe and
    // did not reopen the port under the transfer.
    EXPECT_EQ(rig.sim.button().linesReceived().back(), "wr_prog");
}

class SilentReceiverTest : public BootLoaderTest {
protected:
    // The simulated button never sends "C", so the write request gets no handshake and only the
    // watchdog ends it.
    static sim::SimOptions NoC() {
        sim::SimOptions options = InBootLoader();
        options.noC = true;
        return options;
    }
    SilentReceiverTest() : BootLoaderTest(NoC()) {}
};

TEST_F(SilentReceiverTest, TheWatchdogProbesAgainTenSecondsAfterAnUnansweredWriteRequest) {
    const int changes = rig.events.stateChanges;
    rig.c().StartLoadProgBin();
    const Millis sentAt = rig.loop().now();  // the watchdog starts once the request is out
    // Lands one ms before the watchdog's due time, counted from the moment the request went out.
    rig.loop().advance(sentAt + kAnswerTimerMs - 1 - rig.loop().now());
    EXPECT_TRUE(rig.c().DeviceState.has(dsConnected));
    EXPECT_EQ(rig.sim.button().linesReceived().back(), "wr_prog");

    // The final ms fires the watchdog: the device drops to not connected, one state change is
    // raised, and the connect probe follows.
    rig.loop().advance(1);
    EXPECT_EQ(rig.c().AnswerTimer, nullptr);
    EXPECT_FALSE(rig.c().DeviceState.has(dsConnected));
    EXPECT_EQ(rig.events.stateChanges, changes + 1);
    EXPECT_EQ(rig.c().LastCommand, dcConnect);
    rig.loop().advance(100);
    EXPECT_EQ(rig.sim.button().linesReceived().back(), "loader");
    // The probe is framed as the write request left the framer: its "OK" line never ends in
    // "CCC", so the request's time-out ends it.
    EXPECT_EQ(rig.c().DataPacket->endString(), kHandshakeEndString);
    // The probe's time-out is the write request's tick count in ms; the wait is bounded by exactly
    // that span.
    const Millis timeOutMs = LinePacket::ticksToMillis(kWriteRequestTimeOutTicks);
    ASSERT_TRUE(rig.runUntil([this] { return rig.events.timeouts > 0; }, timeOutMs));
    EXPECT_FALSE(rig.c().DeviceState.has(dsConnected));
    EXPECT_EQ(rig.events.packets, 0);
}

// ---- The handshake framing, with a scripted receiver -------------------------------------------

class HandshakeFramingTest : public ::testing::Test {
protected:
    // "OK" to "loader" in boot-loader mode makes the device ready; the 3000-byte image only has to
    // exist for the transfer to start.
    void SetUp() override {
        peer.answerText("loader", "OK");
        rig.c().SetControllerMode(cmBootLoader);
        rig.c().SetActive(true);
        rig.settle();
        ASSERT_TRUE(rig.c().IsDeviceReady());
        rig.c().SetProtocolFileMask(WriteImage(TestFolder(), "Base.bin", sim::makeImage("2.1.6.0", 3000, 5)));
    }
    ControllerRig rig;
    ScriptedPeer peer{rig.link};
};

TEST_F(HandshakeFramingTest, OnlyThreeCsInARowStartTheTransfer) {
    // Two Cs come with the reply and the third comes later in a separate chunk: the framer counts
    // the Cs in a row across chunks.
    peer.answer("wr_prog", "CC");
    rig.c().StartLoadProgBin();
    rig.settle();
    EXPECT_EQ(rig.c().CurrentCommand, dcWriteProg);
    peer.send("C");
    rig.settle();
    // The third C, and only it, switches the command to the transfer; no packet is reported for
    // the handshake itself.
    EXPECT_EQ(rig.c().CurrentCommand, dcXmodem);
    EXPECT_TRUE(rig.c().Protocol->inProgress());
    EXPECT_EQ(rig.events.packets, 0);
}

// The framer ends on "CCC" even after "ERROR", so a packet is reported but not as OK and the
// transfer never starts; the watchdog stays armed and probes again after kAnswerTimerMs.
TEST_F(HandshakeFramingTest, ARefusalThatEndsInCccCompletesAsFailureAndTheWatchdogStillRuns) {
    peer.answer("wr_prog", "\r\nERROR\r\nCCC");
    rig.c().StartLoadProgBin();
    rig.settle();
    EXPECT_EQ(rig.events.packets, 1);
    EXPECT_FALSE(rig.c().IsAnswerOk);
    EXPECT_EQ(rig.c().LastCommand, dcWriteProg);
    EXPECT_FALSE(rig.c().Protocol->inProgress());
    rig.loop.advance(kAnswerTimerMs);
    EXPECT_FALSE(rig.c().DeviceState.has(dsConnected));
    EXPECT_EQ(peer.count("loader"), 2);
}

TEST_F(HandshakeFramingTest, AfterAnUnansweredWriteRequestTheButtonCanBeFoundAgain) {
    // The watchdog fires first, then its probe, still framed for the handshake, times out after
    // the write request's ticks, giving the single time-out checked below.
    peer.answerText("wr_prog", "ERROR");  // a refusal without "CCC": only the watchdog ends it
    rig.c().StartLoadProgBin();
    rig.settle();
    rig.loop.advance(kAnswerTimerMs);
    rig.loop.advance(LinePacket::ticksToMillis(kWriteRequestTimeOutTicks));
    ASSERT_EQ(rig.events.timeouts, 1) << "the watchdog's probe is framed for the handshake and never completes";
    ASSERT_FALSE(rig.c().IsDeviceReady());

    // Pulled out and plugged in again: the new line is framed in answer lines.
    rig.source.remove(kButtonPort);
    // The re-plug opens a fresh line framed in answer lines, and the probe finds the button ready
    // again.
    rig.source.add(ScriptedDeviceSource::deviceOn(kButtonPort));
    rig.loop.advance(kArrivalDelayMs);
    rig.settle();
    EXPECT_EQ(rig.c().DataPacket->endString(), kAnswerEndString);
    EXPECT_TRUE(rig.c().IsDeviceReady()) << DeviceStateText(rig.c().DeviceState);
}

}  // namespace
}  // namespace ostrel::testing
