/*
 * Checks UdevDeviceSource on the real machine. Enumeration must return a list for any instance
 * path, even a malformed or empty one, and each listed device must be a usb port named after its
 * port. The message name carries the identity text only for buttons. When the kernel monitor is
 * live and a tty uevent can be triggered, the resulting arrival must come through onDeviceChange.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/qt/QtTestSupport.h"
#include "platform/qt/UdevDeviceSource.h"

using namespace ostrel;
using ostrel::testing::processEventsUntil;

TEST(UdevDeviceSource, EnumeratesWithoutCrashingAndAlwaysGivesAList) {
    UdevDeviceSource source;
    // A list may hold devices only for kOstrelInstancePath with a button plugged in; the loop then
    // checks each entry's kind and name.
    for (const char* instance : {kOstrelInstancePath, "USB\\Vid_1234&Pid_5678\\X", "not an instance path", ""}) {
        const auto devices = source.enumerate(instance);
        ASSERT_TRUE(devices) << instance;
        for (const PresentDevice& device : *devices) {
            EXPECT_EQ(device.kind, "usb");
            EXPECT_EQ(device.friendlyName, "Ostrel alarm button (" + device.portName + ")");
        }
    }
    // This machine's tty devices hang off no USB device of ours.
    EXPECT_TRUE(source.enumerate("USB\\Vid_1234&Pid_5678\\X")->empty());
}

TEST(UdevDeviceSource, NamesMessagesSoThatOnlyButtonsCarryTheIdentity) {
    // A true second argument marks a button: its name holds both the identity text and the device
    // path, while a false one leaves the identity text out.
    EXPECT_NE(UdevDeviceSource::interfaceNameFor("/dev/ttyACM0", true).find("Ostrel"), std::string::npos);
    EXPECT_NE(UdevDeviceSource::interfaceNameFor("/dev/ttyACM0", true).find("/dev/ttyACM0"), std::string::npos);
    EXPECT_EQ(UdevDeviceSource::interfaceNameFor("/dev/ttyS0", false).find("Ostrel"), std::string::npos);
}

// The kernel announces a tty again when "add" is written to its uevent file; the source raises an
// arrival without the identity text for it, since it is no button.
TEST(UdevDeviceSource, RaisesArrivalsFromTheMonitor) {
    UdevDeviceSource source;
    if (!source.monitoring()) GTEST_SKIP() << "no udev monitor here";
    if (source.monitorName() != "kernel") GTEST_SKIP() << "udevd runs: a synthetic event would reach it too";
    std::vector<DeviceChangeMessage> seen;
    source.onDeviceChange = [&](const DeviceChangeMessage& m) { seen.push_back(m); };
    {
        // Writing to sysfs needs permission. The stream sits in its own scope so it is flushed and
        // closed before the loop starts waiting.
        std::ofstream uevent("/sys/devices/virtual/tty/tty9/uevent");
        if (!uevent || !(uevent << "add\n" << std::flush)) GTEST_SKIP() << "cannot trigger a uevent here";
    }
    // Other ttys may announce themselves at the same moment, so only a message naming /dev/tty9
    // ends the wait.
    ASSERT_TRUE(processEventsUntil([&] {
        for (const auto& m : seen)
            if (m.interfaceName.find("/dev/tty9") != std::string::npos) return true;
        return false;
    }));
    // Every tty9 message is checked, not just the first, because the kernel may send more than
    // one.
    for (const auto& m : seen) {
        if (m.interfaceName.find("/dev/tty9") == std::string::npos) continue;
        EXPECT_EQ(m.event, DBT_DEVICEARRIVAL);
        EXPECT_EQ(m.deviceType, DBT_DEVTYP_DEVICEINTERFACE);
        EXPECT_EQ(m.interfaceName.find("Ostrel"), std::string::npos);
    }
}
