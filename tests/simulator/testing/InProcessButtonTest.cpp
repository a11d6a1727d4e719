/*
 * Checks the in-process button rig on its own. Its scripted device source lists the simulated
 * button on a fixed port name. A port from its factory opens that name and answers on the rig's
 * loop. Unplugging and plugging raise the loss of the port, then removal and arrival. The scripted
 * source can also be made unavailable or made to raise any message.
 */
#include "simulator/testing/InProcessButton.h"

#include <gtest/gtest.h>

namespace ostrel::sim {
namespace {

TEST(InProcessButtonTest, ButtonIsListedAndAnswersOnItsPort) {
    InProcessButton rig;
    const auto present = rig.deviceSource().enumerate("USB\\Vid_ffff&Pid_0005\\OSTREL");
    ASSERT_TRUE(present && present->size() == 1);
    EXPECT_EQ(present->front().portName, kInProcessPortName);
    // The single enumerate call made through deviceSource is counted by scriptedSource, so both
    // give access to the same listing.
    EXPECT_EQ(rig.scriptedSource().enumerateCalls(), 1u);

    auto port = rig.portFactory()();
    std::string got;
    port->onData = [&](std::string_view b) { got.append(b); };
    ASSERT_TRUE(port->open(kInProcessPortName));
    port->write("loader\r\n");
    // Nothing arrives until the loop runs its pending work, so the button's answer is delivered on
    // the rig's loop and not inside write.
    rig.loop().runPending();
    EXPECT_EQ(got, "\r\nERROR\r\n");
}

TEST(InProcessButtonTest, CableRaisesRemovalAndArrivalAfterThePortIsLost) {
    InProcessButton rig;
    auto port = rig.portFactory()();
    ASSERT_TRUE(port->open(rig.portName()));
    std::vector<std::string> order;
    port->onLost = [&] { order.push_back("lost"); };
    rig.deviceSource().onDeviceChange = [&](const DeviceChangeMessage& m) {
        EXPECT_EQ(m.deviceType, DBT_DEVTYP_DEVICEINTERFACE);
        EXPECT_NE(m.interfaceName.find("Ostrel"), std::string::npos);
        order.push_back(m.event == DBT_DEVICEARRIVAL ? "arrival" : "removal");
    };
    rig.unplug();
    rig.loop().runPending();
    // While unplugged, the listing is empty rather than std::nullopt.
    EXPECT_TRUE(rig.deviceSource().enumerate("")->empty());
    rig.plug();
    rig.loop().runPending();
    // The port's onLost comes before the removal message, and the arrival is seen only after plug
    // and another runPending.
    EXPECT_EQ(order, (std::vector<std::string>{"lost", "removal", "arrival"}));
    EXPECT_TRUE(port->open(rig.portName()));
}

TEST(InProcessButtonTest, StartsUnpluggedWhenAsked) {
    // The second argument false starts the rig with the button unplugged, so the port cannot open
    // until plug.
    InProcessButton rig({}, false);
    EXPECT_TRUE(rig.deviceSource().enumerate("")->empty());
    EXPECT_FALSE(rig.portFactory()()->open(rig.portName()));
    int arrivals = 0;
    rig.deviceSource().onDeviceChange = [&](const DeviceChangeMessage& m) { arrivals += m.event == DBT_DEVICEARRIVAL; };
    rig.plug();
    rig.loop().runPending();
    EXPECT_EQ(arrivals, 1);
}

TEST(InProcessButtonTest, ScriptedSourceCanBeUnavailableAndRaiseAnything) {
    InProcessButton rig;
    rig.scriptedSource().setUnavailable(true);
    // Unavailable means enumerate returns std::nullopt, not an empty list.
    EXPECT_EQ(rig.deviceSource().enumerate(""), std::nullopt);
    std::vector<DeviceChangeMessage> seen;
    rig.deviceSource().onDeviceChange = [&](const DeviceChangeMessage& m) { seen.push_back(m); };
    rig.scriptedSource().raise({0x0007, 0, "other"});
    rig.scriptedSource().add(ScriptedDeviceSource::deviceOn("/dev/ttyACM1"), false);
    // raise reaches onDeviceChange at once, without running the loop, and add with false raises
    // nothing, so exactly one message is seen.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].interfaceName, "other");
    rig.scriptedSource().setUnavailable(false);
    // The rig's own button and the one added on /dev/ttyACM1 make two.
    EXPECT_EQ(rig.deviceSource().enumerate("")->size(), 2u);
}

}  // namespace
}  // namespace ostrel::sim
