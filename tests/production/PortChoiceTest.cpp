#include "production/PortChoice.h"

#include <gtest/gtest.h>

#include "platform/DeviceRegistry.h"
#include "platform/testing/ScriptedDeviceSource.h"

using namespace ostrel;
using namespace ostrel::production;

namespace {

TEST(ChoosePort, TheOnlyButtonOrTheOneAskedFor) {
    ScriptedDeviceSource source;
    EXPECT_NE(ChoosePort(source, kOstrelInstancePath, "").problem.find("no button found"), std::string::npos);

    source.add(ScriptedDeviceSource::deviceOn("/dev/ttyACM0"), false);
    const PortChoice one = ChoosePort(source, kOstrelInstancePath, "");
    ASSERT_TRUE(one.device);
    EXPECT_EQ(one.device->portName, "/dev/ttyACM0");

    source.add(ScriptedDeviceSource::deviceOn("/dev/ttyACM1"), false);
    const PortChoice several = ChoosePort(source, kOstrelInstancePath, "");
    EXPECT_FALSE(several.device);
    EXPECT_NE(several.problem.find("--port"), std::string::npos);
    EXPECT_NE(several.problem.find("/dev/ttyACM0"), std::string::npos);  // the buttons are listed
    EXPECT_NE(several.problem.find("/dev/ttyACM1"), std::string::npos);

    const PortChoice asked = ChoosePort(source, kOstrelInstancePath, "/dev/ttyACM1");
    ASSERT_TRUE(asked.device);
    EXPECT_EQ(asked.device->portName, "/dev/ttyACM1");

    const PortChoice missing = ChoosePort(source, kOstrelInstancePath, "/dev/ttyACM7");
    EXPECT_FALSE(missing.device);
    EXPECT_NE(missing.problem.find("no button on /dev/ttyACM7"), std::string::npos);
}

TEST(ChoosePort, APortGivenByHandThatNoSourceListsIsUsedWhenItIsADevice) {
    ScriptedDeviceSource source;
#ifdef _WIN32
    const char* characterDevice = "NUL";
#else
    const char* characterDevice = "/dev/null";
#endif
    const PortChoice byHand = ChoosePort(source, kOstrelInstancePath, characterDevice);
    ASSERT_TRUE(byHand.device);
    EXPECT_EQ(byHand.device->kind, kDirectPortKind);
    EXPECT_FALSE(ChoosePort(source, kOstrelInstancePath, "/etc/hostname").device);  // a plain file is no port
}

TEST(ChoosePorts, EveryButtonOrEachOneAskedForOnce) {
    ScriptedDeviceSource source;
    EXPECT_NE(ChoosePorts(source, kOstrelInstancePath, {}, true).problem.find("no button found"), std::string::npos);
    for (const char* port : {"/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyACM2"})
        source.add(ScriptedDeviceSource::deviceOn(port), false);
    EXPECT_EQ(ChoosePorts(source, kOstrelInstancePath, {}, true).devices.size(), 3u);

    const PortsChoice asked = ChoosePorts(source, kOstrelInstancePath, {"/dev/ttyACM2", "/dev/ttyACM0", "/dev/ttyACM2"}, false);
    ASSERT_EQ(asked.problem, "");
    ASSERT_EQ(asked.devices.size(), 2u);  // the same port twice counts once, in the order asked
    EXPECT_EQ(asked.devices[0].portName, "/dev/ttyACM2");
    EXPECT_EQ(asked.devices[1].portName, "/dev/ttyACM0");

    // One port without a button fails the whole choice: a batch never runs on fewer buttons.
    const PortsChoice missing = ChoosePorts(source, kOstrelInstancePath, {"/dev/ttyACM0", "/dev/ttyACM7"}, false);
    EXPECT_TRUE(missing.devices.empty());
    EXPECT_NE(missing.problem.find("no button on /dev/ttyACM7"), std::string::npos);
}

TEST(ChosenPortSource, ListsAndForwardsOnlyThePinnedButton) {
    ScriptedDeviceSource inner;
    inner.add(ScriptedDeviceSource::deviceOn("/dev/ttyACM0"), false);
    inner.add(ScriptedDeviceSource::deviceOn("/dev/ttyACM1"), false);
    ChosenPortSource pinned(inner, ScriptedDeviceSource::deviceOn("/dev/ttyACM1"));
    std::vector<std::string> heard;
    pinned.onDeviceChange = [&](const DeviceChangeMessage& m) { heard.push_back(m.interfaceName); };

    const auto listed = pinned.enumerate(kOstrelInstancePath);
    ASSERT_TRUE(listed && listed->size() == 1);
    EXPECT_EQ(listed->front().portName, "/dev/ttyACM1");

    inner.remove("/dev/ttyACM0");  // another button goes: not our business
    inner.remove("/dev/ttyACM1");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("/dev/ttyACM1"), std::string::npos);
    EXPECT_TRUE(pinned.enumerate(kOstrelInstancePath)->empty());
}

TEST(ChosenPortSource, WithoutAPinEverythingPassesThrough) {
    ScriptedDeviceSource inner;
    inner.add(ScriptedDeviceSource::deviceOn("/dev/ttyACM0"), false);
    inner.add(ScriptedDeviceSource::deviceOn("/dev/ttyACM1"), false);
    int heard = 0;
    {
        ChosenPortSource all(inner, std::nullopt);
        all.onDeviceChange = [&](const DeviceChangeMessage&) { ++heard; };
        EXPECT_EQ(all.enumerate(kOstrelInstancePath)->size(), 2u);
        inner.remove("/dev/ttyACM0");
        EXPECT_EQ(heard, 1);
    }
    inner.remove("/dev/ttyACM1");  // the wrapper is gone: nothing may reach it
    EXPECT_EQ(heard, 1);
}

// A device node that is always there, to stand for the chosen button's port.
#ifdef _WIN32
constexpr const char* kPresentNode = "NUL";
#else
constexpr const char* kPresentNode = "/dev/null";
#endif

TEST(ChosenPortSource, TheFirstLookIsAnsweredWithTheChosenButtonAndLaterOnesScan) {
    ScriptedDeviceSource inner;
    const PresentDevice chosen = ScriptedDeviceSource::deviceOn(kPresentNode);
    inner.add(chosen, false);
    inner.add(ScriptedDeviceSource::deviceOn("/dev/ttyACM1"), false);
    for (const bool pinned : {false, true}) {
        const std::size_t before = inner.enumerateCalls();
        ChosenPortSource source(inner, pinned ? std::optional<PresentDevice>(chosen) : std::nullopt, chosen);
        const auto first = source.enumerate(kOstrelInstancePath);
        ASSERT_TRUE(first && first->size() == 1) << pinned;
        EXPECT_EQ(first->front().portName, kPresentNode);
        EXPECT_EQ(inner.enumerateCalls(), before) << "the choice's scan is not repeated";

        // A restart, an arrival or the poll: what is there now.
        EXPECT_EQ(source.enumerate(kOstrelInstancePath)->size(), pinned ? 1u : 2u);
        EXPECT_EQ(inner.enumerateCalls(), before + 1);
    }
}

TEST(ChosenPortSource, AChosenButtonWhosePortVanishedIsLookedForAfresh) {
    ScriptedDeviceSource inner;
    const PresentDevice chosen = ScriptedDeviceSource::deviceOn("/nonexistent/ttyACM7");
    inner.add(ScriptedDeviceSource::deviceOn("/dev/ttyACM1"), false);
    ChosenPortSource pinned(inner, chosen, chosen);
    EXPECT_TRUE(pinned.enumerate(kOstrelInstancePath)->empty());  // not the stale choice
    EXPECT_EQ(inner.enumerateCalls(), 1u);
    ChosenPortSource any(inner, std::nullopt, chosen);
    const auto found = any.enumerate(kOstrelInstancePath);
    ASSERT_TRUE(found && found->size() == 1);
    EXPECT_EQ(found->front().portName, "/dev/ttyACM1");
}

PresentDevice DeviceAt(const std::string& port, const std::string& location) {
    PresentDevice device = ScriptedDeviceSource::deviceOn(port);
    device.location = location;
    return device;
}

// A button known by its location: followed when it restarts under another port name, and another
// button that takes its port name meanwhile is neither listed nor heard of, but named.
TEST(ChosenPortSource, FollowsItsButtonByLocationAndTakesNoOtherForIt) {
    ScriptedDeviceSource inner;
    inner.add(DeviceAt("/dev/ttyACM0", "1-1.2"), false);
    inner.add(DeviceAt("/dev/ttyACM1", "1-1.3"), false);
    ChosenPortSource pinned(inner, DeviceAt("/dev/ttyACM0", "1-1.2"));
    int heard = 0;
    pinned.onDeviceChange = [&](const DeviceChangeMessage&) { ++heard; };
    ASSERT_EQ(pinned.enumerate(kOstrelInstancePath)->size(), 1u);

    inner.remove("/dev/ttyACM0");  // it restarts and leaves the bus
    EXPECT_EQ(heard, 1);
    inner.remove("/dev/ttyACM1", false);
    inner.add(DeviceAt("/dev/ttyACM0", "1-1.3"));  // the other one re-enumerates into its port name
    EXPECT_EQ(heard, 2) << "an arrival while it is away may be it";
    EXPECT_TRUE(pinned.enumerate(kOstrelInstancePath)->empty());
    EXPECT_EQ(pinned.trail()->strangersText(), "another button (location 1-1.3, /dev/ttyACM0) appeared in its place");

    inner.add(DeviceAt("/dev/ttyACM2", "1-1.2"));  // back, under another name
    const auto back = pinned.enumerate(kOstrelInstancePath);
    ASSERT_TRUE(back && back->size() == 1);
    EXPECT_EQ(back->front().portName, "/dev/ttyACM2");
    EXPECT_EQ(pinned.trail()->button.portName, "/dev/ttyACM2");

    // Present again: arrivals elsewhere are not its business, messages about its new port are.
    const int before = heard;
    inner.add(DeviceAt("/dev/ttyACM5", "1-1.4"));
    EXPECT_EQ(heard, before);
    inner.remove("/dev/ttyACM2");
    EXPECT_EQ(heard, before + 1);

    // A later conversation on the same trail finds it where the last one saw it.
    inner.add(DeviceAt("/dev/ttyACM2", "1-1.2"), false);
    ChosenPortSource later(inner, pinned.trail());
    const auto again = later.enumerate(kOstrelInstancePath);
    ASSERT_TRUE(again && again->size() == 1);
    EXPECT_EQ(again->front().location, "1-1.2");

    // A listing that fails says nothing about the button: no answer rather than "not there".
    inner.setUnavailable(true);
    EXPECT_FALSE(later.enumerate(kOstrelInstancePath));
}

TEST(LocationText, KeepsAPathOfPortsAndMakesAnythingElseHarmless) {
    EXPECT_EQ(LocationText("1-1.4.2"), "1-1.4.2");
    EXPECT_EQ(LocationText("PCIROOT(0)#PCI(1400)#USB(2)"), "PCIROOT(0)#PCI(1400)#USB(2)");
    EXPECT_EQ(LocationText("sim\x1b]52;c;AAAA\a\r\n x"), "sim__52_c_AAAA____x");
    EXPECT_EQ(LocationText(std::string(200, 'a')).size(), kMaxLocationLength);
}

}  // namespace
