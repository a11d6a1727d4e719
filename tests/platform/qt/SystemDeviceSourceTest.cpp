/*
 * Checks that the system device source also lists entries from the simulator registry.
 */
#include <gtest/gtest.h>

#include "platform/DeviceRegistry.h"
#include "platform/qt/SystemDeviceSource.h"
#include "platform/qt/TestPseudoTerminal.h"
#include "platform/qt/TestRegistry.h"

using namespace ostrel;
using ostrel::testing::OwnRegistry;
using ostrel::testing::PseudoTerminal;
using ostrel::testing::Recorder;

TEST(SystemDeviceSource, FindsASimulatedButtonBesidePluggedInOnes) {
    OwnRegistry registry;
    PseudoTerminal pty;
    auto source = makeSystemDeviceSource();
    Recorder recorder;
    recorder.attach(*source);
    // Written after the recorder attaches, so the entry must be announced as it appears, not only
    // found by enumerate.
    writeEntry(pty.slaveName);
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.messages[0].event, DBT_DEVICEARRIVAL);
    const auto devices = source->enumerate(kOstrelInstancePath);
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->size(), 1u);  // no plugged-in button on this machine
    EXPECT_EQ(devices->back().portName, pty.slaveName);
}
