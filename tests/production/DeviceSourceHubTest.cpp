/*
 * Checks a hub that shares one device source among several taps: each live tap's handler hears a
 * change, in the order the taps were made, a tap dropped during delivery is skipped, enumeration
 * passes through a tap, and the hub leaves the source with no callback once it is gone.
 */
#include "production/DeviceSourceHub.h"

#include <gtest/gtest.h>

#include "platform/testing/ScriptedDeviceSource.h"

namespace ostrel::production {
namespace {

TEST(DeviceSourceHubTest, EveryLiveTapHearsEveryMessageAndEnumerates) {
    ScriptedDeviceSource inner;
    inner.setDevices({ScriptedDeviceSource::deviceOn("/dev/ttyACM0")});
    std::vector<std::string> heard;
    {
        DeviceSourceHub hub(inner);
        auto first = hub.tap();
        auto second = hub.tap();
        auto third = hub.tap();
        first->onDeviceChange = [&](const DeviceChangeMessage&) { heard.push_back("first"); };
        // A listener that drops another tap while it hears the message.
        second->onDeviceChange = [&](const DeviceChangeMessage&) {
            heard.push_back("second");
            // Dropping third here is why the arrival below reaches only first and second, and why
            // only second hears the removal once first is dropped too.
            third.reset();
        };
        third->onDeviceChange = [&](const DeviceChangeMessage&) { heard.push_back("third"); };
        inner.add(ScriptedDeviceSource::deviceOn("/dev/ttyACM1"));
        EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
        EXPECT_EQ(first->enumerate("")->size(), 2u);
        first.reset();
        heard.clear();
        inner.remove("/dev/ttyACM1");
        EXPECT_EQ(heard, std::vector<std::string>{"second"});
    }
    // The hub gave the source's callback back.
    EXPECT_FALSE(inner.onDeviceChange);
}

}  // namespace
}  // namespace ostrel::production
