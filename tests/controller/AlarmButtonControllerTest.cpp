// Discovery, port life cycle, arrival and removal of the button, on virtual time.

#include "controller/AlarmButtonController.h"

#include <gtest/gtest.h>

#include <ostream>

#include "controller/ControllerTimings.h"
#include "controller/ControllerRig.h"
#include "controller/ScriptedPeer.h"

namespace ostrel::testing {
namespace {

const TDeviceState kReadyInProgram{dsFound, dsConnected, dsProgram};

class DiscoveryTest : public ::testing::Test {
protected:
    DiscoveryTest() {
        peer.answerText("loader", "ERROR");  // the main program
        rig.c().SetControllerMode(cmCommand);
    }
    ControllerRig rig;
    ScriptedPeer peer{rig.link};
};

TEST_F(DiscoveryTest, CreatingOpensNothingAndAsksForNothing) {
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsNoDevice});
    EXPECT_TRUE(rig.c().ChannelState.empty());
    EXPECT_FALSE(rig.c().IsDeviceReady());
    rig.loop.advance(10000);
    EXPECT_EQ(rig.source.enumerateCalls(), 0u);
    EXPECT_TRUE(rig.link.bytesFromPc().empty());
}

TEST_F(DiscoveryTest, ActivatingFindsOpensAndProbesTheButton) {
    rig.c().SetActive(true);
    EXPECT_EQ(rig.source.lastInstancePath(), kInstancePath);
    EXPECT_EQ(rig.c().PortName, kButtonPort);
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsFound});  // the probe is on its way
    EXPECT_EQ(rig.events.portOpens, 1);
    EXPECT_EQ(rig.events.stateChanges, 1);
    rig.settle();
    EXPECT_EQ(rig.c().DeviceState, kReadyInProgram) << DeviceStateText(rig.c().DeviceState);
    EXPECT_TRUE(rig.c().IsDeviceReady());
    EXPECT_EQ(rig.events.stateChanges, 2);
    EXPECT_EQ(rig.link.bytesFromPc(), "loader\r\n");
    EXPECT_TRUE(rig.link.dtr());
    EXPECT_TRUE(rig.link.rts());
    // Found: the poll has nothing to do and rests, so an idle program is not woken by it.
    rig.loop.advance(3 * kCheckDevicePollMs);
    EXPECT_EQ(rig.source.enumerateCalls(), 1u);
    EXPECT_TRUE(rig.c().CheckDeviceTimer.enabled());
    EXPECT_TRUE(rig.c().CheckDeviceTimer.resting());
}

TEST_F(DiscoveryTest, ARestingPollPollsAgainOnceAPassMissesTheButton) {
    rig.c().SetActive(true);
    rig.settle();
    rig.loop.advance(2 * kCheckDevicePollMs);
    ASSERT_TRUE(rig.c().CheckDeviceTimer.resting());

    // Pulled out, then an arrival whose pass does not list it yet: as before the poll rested,
    // discovery repeats every two seconds until the button is there.
    rig.source.remove(kButtonPort);
    rig.link.unplug();
    rig.settle();
    rig.source.raise(DeviceChangeMessage{DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE,
                                         ScriptedDeviceSource::interfaceNameFor(kButtonPort)});
    rig.loop.advance(kArrivalDelayMs);
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsNotFound});
    const std::size_t calls = rig.source.enumerateCalls();
    rig.loop.advance(3 * kCheckDevicePollMs);
    EXPECT_EQ(rig.source.enumerateCalls(), calls + 3);

    rig.link.plug();
    rig.source.add(ScriptedDeviceSource::deviceOn(kButtonPort), false);
    rig.loop.advance(kCheckDevicePollMs);
    rig.settle();
    EXPECT_EQ(rig.c().DeviceState, kReadyInProgram);
}

TEST_F(DiscoveryTest, NoButtonAtStartWaitsForItsArrival) {
    rig.source.setDevices({});
    rig.c().SetActive(true);
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsNotFound});
    EXPECT_EQ(rig.events.stateChanges, 1);
    rig.loop.advance(5 * kCheckDevicePollMs);
    EXPECT_EQ(rig.source.enumerateCalls(), 1u) << "no polling while the button is simply absent";

    rig.source.add(ScriptedDeviceSource::deviceOn(kButtonPort));
    rig.loop.advance(kArrivalDelayMs - 1);
    EXPECT_EQ(rig.source.enumerateCalls(), 1u);
    rig.loop.advance(1);
    EXPECT_EQ(rig.source.enumerateCalls(), 2u);
    rig.settle();
    EXPECT_EQ(rig.c().DeviceState, kReadyInProgram);
}

// A device set that cannot be listed changes nothing and raises nothing; the poll asks again.
TEST_F(DiscoveryTest, AnUnlistableDeviceSetChangesNothing) {
    rig.source.setUnavailable(true);
    rig.c().SetActive(true);
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsNoDevice});
    rig.loop.advance(5 * kCheckDevicePollMs);
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsNoDevice});
    EXPECT_EQ(rig.events.stateChanges, 0);
    EXPECT_EQ(rig.source.enumerateCalls(), 6u);
}

// A listing that cannot be had tells nothing, but the controller goes on looking: when the very
// first one fails, the poll finds the button once listings work again. A button found meanwhile by
// an arrival's pass is left alone by that poll: its port is not reopened under its conversation.
TEST_F(DiscoveryTest, AFirstListingThatFailsIsFollowedByThePoll) {
    for (const bool arrivalFindsItFirst : {false, true}) {
        SCOPED_TRACE(arrivalFindsItFirst ? "an arrival finds it first" : "the poll finds it");
        ControllerRig fresh;
        ScriptedPeer program{fresh.link};
        program.answerText("loader", "ERROR");
        fresh.c().SetControllerMode(cmCommand);
        // The arrival's pass falls due before the poll after the failed listing would.
        if (arrivalFindsItFirst) {
            fresh.source.raise(DeviceChangeMessage{DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE,
                                                   ScriptedDeviceSource::interfaceNameFor(kButtonPort)});
            fresh.loop.advance(kArrivalDelayMs - kCheckDevicePollMs / 2);
        }
        fresh.source.setUnavailable(true);
        fresh.c().SetActive(true);
        EXPECT_FALSE(fresh.c().DeviceState.has(dsConnected));
        fresh.source.setUnavailable(false);
        fresh.loop.advance(kCheckDevicePollMs + 100);
        fresh.settle();
        EXPECT_EQ(fresh.c().DeviceState, kReadyInProgram);
        EXPECT_EQ(fresh.events.portOpens, 1);
        EXPECT_EQ(program.count("loader"), 1);
    }
}

// A button that is listed but whose port cannot be opened: not found, and discovery polls every
// 2 s until the port opens.
struct UnopenableCase {
    const char* what;
    PresentDevice device;
};
// Test names and failures show the case, not its bytes.
void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.what; }

class UnopenablePortTest : public DiscoveryTest, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenablePortTest, PollsEveryTwoSecondsUntilThePortOpens) {
    rig.source.setDevices({GetParam().device});
    rig.c().SetActive(true);
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsNotFound});
    EXPECT_EQ(rig.events.stateChanges, 1);
    EXPECT_EQ(rig.events.portOpens, 0);

    rig.loop.advance(kCheckDevicePollMs - 1);
    EXPECT_EQ(rig.source.enumerateCalls(), 1u);
    rig.loop.advance(1);
    EXPECT_EQ(rig.source.enumerateCalls(), 2u);
    rig.loop.advance(kCheckDevicePollMs);
    EXPECT_EQ(rig.source.enumerateCalls(), 3u);
    EXPECT_EQ(rig.events.stateChanges, 3);

    rig.source.setDevices({ScriptedDeviceSource::deviceOn(kButtonPort)});
    rig.loop.advance(kCheckDevicePollMs);
    rig.settle();
    EXPECT_EQ(rig.c().DeviceState, kReadyInProgram);
    rig.loop.advance(5 * kCheckDevicePollMs);
    EXPECT_EQ(rig.source.enumerateCalls(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnopenablePortTest,
    ::testing::Values(UnopenableCase{"no port name and no COM in the friendly name", {"Ostrel button", "", "usb"}},
                      UnopenableCase{"a port that does not open", {"Ostrel (/dev/ttyACM9)", "/dev/ttyACM9", "usb"}},
                      UnopenableCase{"a friendly-name port that does not open", {"Ostrel (COM7)", "", "usb"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(DiscoveryTest, APortThatIsUnpluggedCannotOpenAndIsPolledFor) {
    rig.link.unplug();
    rig.c().SetActive(true);
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsNotFound});
    rig.link.plug();
    rig.loop.advance(kCheckDevicePollMs);
    rig.settle();
    EXPECT_EQ(rig.c().DeviceState, kReadyInProgram);
}

TEST_F(DiscoveryTest, TheLastListedButtonWins) {
    rig.source.setDevices({ScriptedDeviceSource::deviceOn("/dev/ttyACM7"), ScriptedDeviceSource::deviceOn(kButtonPort)});
    rig.c().SetActive(true);
    EXPECT_EQ(rig.c().PortName, kButtonPort);
    EXPECT_TRUE(rig.c().DeviceState.has(dsFound));
}

// A restart may give the button another port name, and its old one to another button: a search
// keeps to the button it talks to (by location, else by port) and, while told to keep to it, takes
// no other.
TEST_F(DiscoveryTest, ASearchKeepsToTheButtonItTalksTo) {
    PresentDevice ours = ScriptedDeviceSource::deviceOn(kButtonPort);
    ours.location = "1-1.2";
    rig.source.setDevices({ours});
    rig.c().SetActive(true);
    ASSERT_EQ(rig.c().Location, "1-1.2");

    PresentDevice other = ScriptedDeviceSource::deviceOn("/dev/ttyACM7");
    other.location = "1-1.3";
    PresentDevice moved = ours;
    moved.portName = "/dev/ttyACM9";
    rig.source.setDevices({moved, other});  // the other one is listed last
    rig.c().CheckDevice();
    EXPECT_EQ(rig.c().PortName, "/dev/ttyACM9");

    rig.c().KeepToButton = true;
    rig.source.setDevices({other});
    rig.c().CheckDevice();
    EXPECT_TRUE(rig.c().DeviceState.has(dsNotFound));
    EXPECT_EQ(rig.c().Location, "1-1.2");
    rig.c().KeepToButton = false;
    rig.c().CheckDevice();
    EXPECT_EQ(rig.c().PortName, "/dev/ttyACM7");
}

// Another button plugged in (or back from its own restart) while the controller talks to its
// button on an open port, between two commands, neither reopens the port nor probes it, or the
// command that was due would never go out; with or without keeping to its button. Its own button
// listed elsewhere still gets the pass.
TEST_F(DiscoveryTest, AnotherButtonArrivingLeavesTheConversationAlone) {
    PresentDevice ours = ScriptedDeviceSource::deviceOn(kButtonPort);
    ours.location = "1-1.2";
    rig.source.setDevices({ours});
    rig.c().SetActive(true);
    rig.settle();
    ASSERT_EQ(rig.c().DeviceState, kReadyInProgram);
    const int probes = peer.count("loader");

    PresentDevice other = ScriptedDeviceSource::deviceOn("/dev/ttyACM7");
    other.location = "1-1.3";
    rig.source.add(other);
    rig.loop.advance(kArrivalDelayMs + 100);
    rig.settle();
    EXPECT_EQ(peer.count("loader"), probes);
    EXPECT_EQ(rig.c().PortName, kButtonPort);
    EXPECT_EQ(rig.c().DeviceState, kReadyInProgram);

    // Its own button now listed on another port (its removal not seen): the pass follows it.
    PresentDevice moved = ours;
    moved.portName = "/dev/ttyACM9";
    rig.source.setDevices({other, moved});
    rig.source.raise({DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, ScriptedDeviceSource::interfaceNameFor("/dev/ttyACM9")});
    rig.loop.advance(kArrivalDelayMs + 100);
    EXPECT_EQ(rig.c().PortName, "/dev/ttyACM9");
}

TEST_F(DiscoveryTest, TwoArrivalsGiveTwoPassesEachAfterItsOwnDelay) {
    rig.source.setDevices({});
    rig.c().SetActive(true);
    rig.source.add(ScriptedDeviceSource::deviceOn(kButtonPort));
    rig.loop.advance(1000);
    rig.source.add(ScriptedDeviceSource::deviceOn(kButtonPort));
    rig.loop.advance(kArrivalDelayMs - 1000);
    EXPECT_EQ(rig.source.enumerateCalls(), 2u);
    rig.loop.advance(1000);
    EXPECT_EQ(rig.source.enumerateCalls(), 3u);
    rig.settle();
    EXPECT_EQ(rig.c().DeviceState, kReadyInProgram);
    // The second pass finds the button answering on the port it has open: no second probe.
    EXPECT_EQ(peer.count("loader"), 1);
}

TEST_F(DiscoveryTest, BroadcastsThatDoNotNameTheButtonAreIgnored) {
    rig.c().SetActive(true);
    rig.settle();
    const int changes = rig.events.stateChanges;
    const std::string ours = ScriptedDeviceSource::interfaceNameFor(kButtonPort);
    const DeviceChangeMessage others[] = {
        {DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, "\\\\?\\USB#Vid_046d&Pid_c077#Mouse"},
        {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_DEVICEINTERFACE, "\\\\?\\USB#Vid_046d&Pid_c077#Mouse"},
        {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_DEVICEINTERFACE, "\\\\?\\USB#OSTREL#lower-case ostrel"},
        {DBT_DEVICEARRIVAL, 3, ours},             // another device type
        {DBT_DEVICEREMOVECOMPLETE, 2, ours},      // another device type
        {0x8001, DBT_DEVTYP_DEVICEINTERFACE, ours},  // another event
        {0x0007, 0, ""},
    };
    for (const auto& message : others) rig.source.raise(message);
    rig.loop.advance(2 * kArrivalDelayMs);
    EXPECT_EQ(rig.source.enumerateCalls(), 1u);
    EXPECT_EQ(rig.events.stateChanges, changes);
    EXPECT_EQ(rig.c().DeviceState, kReadyInProgram);
}

TEST_F(DiscoveryTest, RemovalDuringACommandClosesThePortAndKeepsTheCommand) {
    peer.answer("run", "");  // never answered
    rig.c().SetActive(true);
    rig.settle();
    rig.c().Model = "OST-1";
    rig.c().HardVersion = "2.1";
    rig.c().SoftVersion = "2.1.5.7";
    rig.c().BootVersion = "2.1.1.0";
    rig.c().ParamsComplete = true;
    ASSERT_TRUE(rig.c().SendRun());
    rig.settle();

    rig.source.remove(kButtonPort);
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsNoDevice});
    EXPECT_EQ(rig.events.stateChanges, 3);
    EXPECT_FALSE(rig.c().ComPort->isOpen());
    EXPECT_FALSE(rig.link.dtr());
    EXPECT_FALSE(rig.link.rts());
    EXPECT_EQ(rig.c().CurrentCommand, dcRun);
    EXPECT_TRUE(rig.c().ChannelState.has(csWaiting));
    EXPECT_EQ(rig.c().Model, "OST-1");
    EXPECT_TRUE(rig.c().HardVersion.empty());
    EXPECT_TRUE(rig.c().SoftVersion.empty());
    EXPECT_TRUE(rig.c().BootVersion.empty());
    EXPECT_FALSE(rig.c().ParamsComplete);
}

TEST_F(DiscoveryTest, APortThatVanishesIsHandledAsARemovalAndTheButtonIsFoundAgain) {
    rig.c().SetActive(true);
    rig.settle();
    rig.c().SoftVersion = "2.1.5.7";
    const int changes = rig.events.stateChanges;

    rig.link.unplug();  // the port goes away; no broadcast comes
    rig.settle();
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsNoDevice});
    EXPECT_EQ(rig.events.stateChanges, changes + 1);
    EXPECT_FALSE(rig.c().ComPort->isOpen());
    EXPECT_TRUE(rig.c().SoftVersion.empty());

    rig.link.plug();
    rig.source.add(ScriptedDeviceSource::deviceOn(kButtonPort));
    rig.loop.advance(kArrivalDelayMs);
    rig.settle();
    EXPECT_EQ(rig.c().DeviceState, kReadyInProgram);
}

TEST_F(DiscoveryTest, SetActiveTwiceThenOffAndOn) {
    rig.c().SetActive(true);
    rig.c().SetActive(true);
    EXPECT_EQ(rig.source.enumerateCalls(), 1u);
    rig.settle();

    const int changes = rig.events.stateChanges;
    rig.c().SetActive(false);
    EXPECT_EQ(rig.c().DeviceState, TDeviceState{dsNoDevice});
    EXPECT_EQ(rig.events.stateChanges, changes) << "switching off raises nothing";
    EXPECT_FALSE(rig.c().ComPort->isOpen());
    EXPECT_FALSE(rig.c().DataPacket->enabled());

    rig.c().SetActive(true);
    EXPECT_EQ(rig.source.enumerateCalls(), 2u);
    rig.settle();
    EXPECT_EQ(rig.c().DeviceState, kReadyInProgram);
    EXPECT_EQ(peer.count("loader"), 2);
}

// DTR stays off a while between closing the port and opening it again; a first opening has no
// close to count from, so a batch opens its buttons' ports without one wait after another.
TEST_F(DiscoveryTest, TheDtrWaitCountsFromThePortsOwnClose) {
    // The probe sent on opening costs its line's wait of a switched-off log.
    const Millis start = rig.loop.now();
    rig.c().SetActive(true);
    EXPECT_EQ(rig.loop.now() - start, kLogOffLineSleepMs) << "a first opening does not wait";
    rig.settle();

    struct Reopening {
        Millis closedFor;
        Millis expectedWait;
    };
    for (const Reopening& reopening : {Reopening{0, kDtrToggleSleepMs}, Reopening{kDtrToggleSleepMs / 2, kDtrToggleSleepMs / 2},
                                       Reopening{kDtrToggleSleepMs + 1, 0}}) {
        rig.c().SetActive(false);
        rig.loop.advance(reopening.closedFor);
        const Millis before = rig.loop.now();
        rig.c().SetActive(true);
        EXPECT_EQ(rig.loop.now() - before, reopening.expectedWait + kLogOffLineSleepMs) << "closed for " << reopening.closedFor << " ms";
        EXPECT_TRUE(rig.c().ComPort->isOpen());
        rig.settle();
    }
}

TEST_F(DiscoveryTest, SwitchingOffStopsThePoll) {
    rig.source.setDevices({{"Ostrel button", "", "usb"}});
    rig.c().SetActive(true);
    rig.c().SetActive(false);
    rig.loop.advance(5 * kCheckDevicePollMs);
    EXPECT_EQ(rig.source.enumerateCalls(), 1u);
}

TEST_F(DiscoveryTest, ArrivalTimersPendingAtDestructionNeverFire) {
    rig.source.setDevices({});
    rig.c().SetActive(true);
    rig.source.add(ScriptedDeviceSource::deviceOn(kButtonPort));
    rig.source.add(ScriptedDeviceSource::deviceOn(kButtonPort));
    const std::size_t calls = rig.source.enumerateCalls();
    rig.controller.reset();
    rig.loop.advance(2 * kArrivalDelayMs);
    EXPECT_EQ(rig.source.enumerateCalls(), calls);
    EXPECT_EQ(rig.loop.pendingCount(), 0u);
}

TEST_F(DiscoveryTest, DestroyingDropsTheModemLinesAndClosesThePort) {
    rig.c().SetActive(true);
    rig.settle();
    ASSERT_TRUE(rig.link.dtr());
    rig.controller.reset();
    EXPECT_FALSE(rig.link.dtr());
    EXPECT_FALSE(rig.link.rts());
    // The port is free again for whoever comes next.
    auto port = rig.link.pcPortFactory()();
    EXPECT_TRUE(port->open(kButtonPort));
}

TEST_F(DiscoveryTest, AFriendlyNameIsReadUpToItsFirstNulAndCutToTheBufferSize) {
    EXPECT_EQ(rig.c().GetDeviceName({std::string("Ostrel\0junk", 11), kButtonPort, "usb"}), "Ostrel");
    EXPECT_EQ(rig.c().GetDeviceName({std::string(1000, 'x'), kButtonPort, "usb"}).size(), kFriendlyNameMaxLength);
}

TEST(DiscoveryWithoutInstancePath, DoesNothingAtAll) {
    ManualEventLoop loop;
    MemorySerialLink link(loop, kButtonPort);
    ScriptedDeviceSource source;
    source.setDevices({ScriptedDeviceSource::deviceOn(kButtonPort)});
    TAlarmButtonController controller(loop, link.pcPortFactory(), source, kIdentityText, "");
    int changes = 0;
    controller.OnDeviceStateChange = [&] { ++changes; };
    controller.SetActive(true);
    EXPECT_EQ(source.enumerateCalls(), 0u);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(controller.DeviceState, TDeviceState{dsNoDevice});
}

}  // namespace
}  // namespace ostrel::testing
