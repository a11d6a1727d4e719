#include <gtest/gtest.h>

#include <QProcess>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DeviceRegistry.h"
#include "platform/qt/RegistryDeviceSource.h"
#include "platform/qt/TestPseudoTerminal.h"
#include "platform/qt/TestRegistry.h"

using namespace ostrel;
using ostrel::testing::processEventsFor;
using ostrel::testing::processEventsUntil;
using ostrel::testing::OwnRegistry;
using ostrel::testing::PseudoTerminal;
using ostrel::testing::Recorder;
using ostrel::testing::contains;


TEST(RegistryDeviceSource, RegisteredButtonArrivesIsListedAndIsRemoved) {
    OwnRegistry registry;
    PseudoTerminal pty;
    RegistryDeviceSource source;  // the folder from OSTREL_DEVICE_DIR
    EXPECT_EQ(source.dir(), registry.dir);
    Recorder recorder;
    recorder.attach(source);
    ASSERT_TRUE(source.enumerate(kOstrelInstancePath));
    EXPECT_TRUE(source.enumerate(kOstrelInstancePath)->empty());

    const std::string file = writeEntry(pty.slaveName);
    ASSERT_TRUE(recorder.waitFor(1));
    const DeviceChangeMessage arrival = recorder.messages[0];
    EXPECT_EQ(arrival.event, DBT_DEVICEARRIVAL);
    EXPECT_EQ(arrival.deviceType, DBT_DEVTYP_DEVICEINTERFACE);
    EXPECT_TRUE(contains(arrival.interfaceName, "Ostrel")) << arrival.interfaceName;
    EXPECT_TRUE(contains(arrival.interfaceName, pty.slaveName)) << arrival.interfaceName;

    for (const std::string& instance : {std::string(kOstrelInstancePath), std::string("usb\\VID_FFFF&PID_0005\\ostrel")}) {
        const auto devices = source.enumerate(instance);
        ASSERT_TRUE(devices && devices->size() == 1) << instance;
        EXPECT_EQ((*devices)[0].portName, pty.slaveName);
        EXPECT_EQ((*devices)[0].friendlyName, "Ostrel simulated button (" + pty.slaveName + ")");
        EXPECT_EQ((*devices)[0].kind, "simulated");
    }
    EXPECT_TRUE(source.enumerate("USB\\Vid_ffff&Pid_0006\\OSTREL")->empty());

    ASSERT_TRUE(removeEntry(file));
    ASSERT_TRUE(recorder.waitFor(2));
    const DeviceChangeMessage removal = recorder.messages[1];
    EXPECT_EQ(removal.event, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(removal.deviceType, DBT_DEVTYP_DEVICEINTERFACE);
    EXPECT_EQ(removal.interfaceName, arrival.interfaceName);
    EXPECT_TRUE(source.enumerate(kOstrelInstancePath)->empty());
    processEventsFor(100);
    EXPECT_EQ(recorder.messages.size(), 2u);
}

TEST(RegistryDeviceSource, KilledSimulatorIsNotListedAndCountsAsRemoved) {
    OwnRegistry registry;
    auto pty = std::make_unique<PseudoTerminal>();
    const std::string port = pty->slaveName;
    // The "simulator" is a process of its own, so that it can die: the entry must then count as
    // dead by its pid, even if another test meanwhile gets a pseudo-terminal of the same number.
    QProcess simulator;
    simulator.start("sleep", {"600"});
    ASSERT_TRUE(simulator.waitForStarted());
    RegistryEntry entry = simulatedButtonEntry(port);
    entry.pid = static_cast<long>(simulator.processId());
    writeEntry(entry, registry.dir);  // registered before the source starts: listed, not announced
    RegistryDeviceSource source(registry.dir);
    Recorder recorder;
    recorder.attach(source);
    ASSERT_EQ(source.enumerate(kOstrelInstancePath)->size(), 1u);

    // The simulator dies without removing its file, and its port goes with it.
    simulator.kill();
    ASSERT_TRUE(simulator.waitForFinished());
    pty.reset();
    EXPECT_TRUE(source.enumerate(kOstrelInstancePath)->empty());
    // The kernel tells of the death: it is seen well before a periodic check would have run.
    ASSERT_TRUE(processEventsUntil([&] { return !recorder.messages.empty(); },
                                   RegistryDeviceSource::kUnwatchedLivenessCheckMs / 2));
    EXPECT_EQ(recorder.messages[0].event, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_TRUE(contains(recorder.messages[0].interfaceName, port));
    processEventsFor(RegistryDeviceSource::kUnwatchedLivenessCheckMs + 200);
    EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST(RegistryDeviceSource, EntriesOfAnotherInstanceAreListedNowhereAndAnnouncedWithoutTheIdentity) {
    OwnRegistry registry;
    PseudoTerminal pty;
    RegistryDeviceSource source(registry.dir);
    Recorder recorder;
    recorder.attach(source);
    RegistryEntry other = simulatedButtonEntry(pty.slaveName);
    other.instance = "USB\\Vid_1234&Pid_0001\\OTHER";
    writeEntry(other, registry.dir);
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_FALSE(contains(recorder.messages[0].interfaceName, "Ostrel")) << recorder.messages[0].interfaceName;
    EXPECT_TRUE(source.enumerate(kOstrelInstancePath)->empty());
}
