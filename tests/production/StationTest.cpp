// The station against in-process buttons plugged in one after another, two at once, pulled and
// plugged again.
#include "production/Station.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ostrel::production::testing
