/*
 * Tests that CombinedDeviceSource joins the lists of its sources in the order they were added,
 * reports no list only when every source is unavailable, and hands any source's device-change
 * message to its one onDeviceChange handler. A reference to each ScriptedDeviceSource is taken
 * before its unique_ptr is moved into the combination, so the test can go on scripting the sources
 * afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/CombinedDeviceSource.h"
#include "platform/testing/ScriptedDeviceSource.h"

using namespace ostrel;

TEST(CombinedDeviceSource, ConcatenatesListsAndGivesNoneOnlyWhenEverySourceFails) {
    auto usb = std::make_unique<ScriptedDeviceSource>();
    auto simulated = std::make_unique<ScriptedDeviceSource>();
    ScriptedDeviceSource& usbRef = *usb;
    ScriptedDeviceSource& simRef = *simulated;
    usbRef.setDevices({PresentDevice{"Ostrel alarm button (/dev/ttyACM0)", "/dev/ttyACM0", "usb"}});
    simRef.setDevices({ScriptedDeviceSource::deviceOn("/dev/pts/4")});

    std::vector<std::unique_ptr<DeviceSource>> sources;
    sources.push_back(std::move(usb));
    sources.push_back(std::move(simulated));
    CombinedDeviceSource combined(std::move(sources));
    EXPECT_FALSE(CombinedDeviceSource().enumerate("x"));  // no source: no list

    const std::string instance = "USB\\Vid_ffff&Pid_0005\\OSTREL";
    auto all = combined.enumerate(instance);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0].portName, "/dev/ttyACM0");
    EXPECT_EQ((*all)[1].portName, "/dev/pts/4");
    // The instance path reaches each source unchanged; here it is checked on the second source.
    EXPECT_EQ(simRef.lastInstancePath(), instance);

    // With the USB source unavailable its device drops out, but the simulated source still gives a
    // list of one.
    usbRef.setUnavailable(true);
    all = combined.enumerate(instance);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 1u);
    simRef.setDevices({});
    all = combined.enumerate(instance);
    ASSERT_TRUE(all);  // an empty list is still a list
    EXPECT_TRUE(all->empty());
    simRef.setUnavailable(true);
    // Only once the last source is unavailable as well does the whole enumeration give no list.
    EXPECT_FALSE(combined.enumerate(instance));
}

TEST(CombinedDeviceSource, ForwardsEverySourcesMessages) {
    auto first = std::make_unique<ScriptedDeviceSource>();
    auto second = std::make_unique<ScriptedDeviceSource>();
    ScriptedDeviceSource& firstRef = *first;
    ScriptedDeviceSource& secondRef = *second;
    CombinedDeviceSource combined;
    combined.add(std::move(first));
    combined.add(std::move(second));
    // add accepts a null source; all three messages below still arrive, so it does not disturb
    // forwarding.
    combined.add(nullptr);

    std::vector<DeviceChangeMessage> seen;
    firstRef.raise({DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, "one"});  // no handler yet: dropped
    combined.onDeviceChange = [&](const DeviceChangeMessage& m) { seen.push_back(m); };
    firstRef.raise({DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, "a"});
    secondRef.raise({DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_DEVICEINTERFACE, "b"});
    // A message with another event code and device type is forwarded too, so the combination does
    // not filter by event.
    secondRef.raise({0x7, 0, "other"});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].interfaceName, "a");
    EXPECT_EQ(seen[1].event, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(seen[2].event, 0x7u);
}
