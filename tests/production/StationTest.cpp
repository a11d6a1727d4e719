// The station against in-process buttons plugged in one after another, two at once, pulled and
// plugged again.
#include "production/Station.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "BatchRig.h"
#include "simulator/ButtonSettings.h"

namespace ostrel::production::testing {
namespace {

class StationTest : public ::testing::Test {
protected:
    StationTest()
        : station(rig.setup(), WritePlan(Planned(), true)) {
        station.onServed = [this](const JobResult& result) { served.push_back(result); };
    }
    static TDeviceSettings Planned() {
        TDeviceSettings settings = sim::defaultSettings();
        settings.setText(*FindParam("APNN1"), "station.apn");
        return settings;
    }
    void plugIn(std::size_t count, sim::SimOptions options = {}) {
        for (std::size_t i = 0; i < count; ++i) rig.buttons().add(options, true, true);
    }
    // Long enough for arrival, probe, write and verify of a button.
    void runFor(Millis ms) { rig.buttons().loop().advance(ms); }
    std::vector<std::string> servedPorts() const {
        std::vector<std::string> ports;
        for (const JobResult& r : served) ports.push_back(r.button.portName);
        return ports;
    }

    BatchRig rig{std::vector<sim::SimOptions>(1)};
    Station station;
    std::vector<JobResult> served;
};

constexpr Millis kServeMs = 10000;

TEST_F(StationTest, ServesEachButtonOnceWhileItStaysPluggedIn) {
    station.start();  // the button present at the start is served too
    runFor(kServeMs);
    ASSERT_EQ(servedPorts(), std::vector<std::string>{"/dev/ttyACM0"});

    plugIn(1);
    runFor(kServeMs);
    plugIn(2);  // two at the same moment
    runFor(kServeMs);
    ASSERT_EQ(served.size(), 4u);
    EXPECT_EQ(station.inProgress(), 0u);
    for (std::size_t i = 0; i < rig.buttons().size(); ++i) {
        EXPECT_EQ(served[i].outcome, Outcome::Done) << served[i].reason;
        EXPECT_EQ(rig.buttons().button(i).settings().stored(), Planned());
    }
    // More arrivals (another button's) do not serve the plugged ones again.
    runFor(kServeMs);
    EXPECT_EQ(station.served(), 4u);
    EXPECT_EQ(station.succeeded(), 4u);

    // Pulled out and plugged in again: a new button to the station.
    rig.buttons().button(1).unplug();
    runFor(100);
    rig.buttons().button(1).plug();
    runFor(kServeMs);
    ASSERT_EQ(served.size(), 5u);
    EXPECT_EQ(served.back().button.portName, "/dev/ttyACM1");
}

TEST_F(StationTest, StopLetsTheButtonsInProgressFinishAndTakesNoNewOnes) {
    station.start();  // the button present at the start is being served
    ASSERT_EQ(station.inProgress(), 1u);
    station.stop();
    plugIn(1);
    runFor(kServeMs);
    EXPECT_EQ(station.inProgress(), 0u);
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served.front().outcome, Outcome::Done);
}

TEST_F(StationTest, AFailedButtonIsReportedAndOthersGoOn) {
    sim::SimOptions refusing;
    refusing.refuse = {"save"};
    station.start();
    plugIn(1, refusing);
    plugIn(1);
    runFor(kServeMs);
    ASSERT_EQ(served.size(), 3u);
    EXPECT_EQ(station.succeeded(), 2u);
    for (const JobResult& r : served)
        EXPECT_EQ(r.outcome, r.button.portName == "/dev/ttyACM1" ? Outcome::Refused : Outcome::Done) << r.reason;
}

// A listing of the buttons that fails now and then (as a USB listing does) is no removal: no
// button is taken for gone and served a second time.
TEST_F(StationTest, AListingThatFailsNowAndThenServesEachButtonOnce) {
    ScriptedDeviceSource& source = rig.buttons().scriptedSource();
    source.failListingsAtRandom(0.5, 11);
    station.start();
    plugIn(3, {});
    // Other devices come and go all the while, and each time the station looks again.
    const DeviceChangeMessage elsewhere{DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE,
                                        ScriptedDeviceSource::interfaceNameFor("/dev/ttyACM9")};
    for (int round = 0; round < 40; ++round) {
        runFor(kServeMs / 4);
        source.raise(elsewhere);
    }
    source.failListingsAtRandom(0.0);
    source.raise(elsewhere);
    runFor(kServeMs);
    std::vector<std::string> ports = servedPorts();
    std::sort(ports.begin(), ports.end());
    EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyACM2", "/dev/ttyACM3"}));
    for (const JobResult& r : served) EXPECT_EQ(r.outcome, Outcome::Done) << r.button.portName << ": " << r.reason;
}

}  // namespace
}  // namespace ostrel::production::testing
