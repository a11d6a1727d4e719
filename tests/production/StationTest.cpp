// The station against in-process buttons plugged in one after another, two at once, pulled and
// plugged again.
#include "production/Station.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "BatchRig.h"
#include "production/StationTimings.h"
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

// A button pulled out while it is served is new when it comes back, however its job ended.
TEST_F(StationTest, AButtonPulledWhileServedIsServedAgainWhenItComesBack) {
    station.start();
    ASSERT_EQ(station.inProgress(), 1u);
    rig.buttons().button(0).unplug();
    runFor(kServeMs);
    ASSERT_EQ(served.size(), 1u);
    EXPECT_NE(served.front().outcome, Outcome::Done);
    rig.buttons().button(0).plug();
    runFor(kServeMs);
    ASSERT_EQ(served.size(), 2u);
    EXPECT_EQ(served.back().outcome, Outcome::Done) << served.back().reason;
    EXPECT_EQ(rig.buttons().button(0).settings().stored(), Planned());
}

// Buttons plugged in one after another (or other devices' notices) do not put off the look at the
// first ones: each is served as soon as it arrives, not once the arrivals stop.
TEST_F(StationTest, EachArrivalIsServedAtOnceWhileOthersKeepArriving) {
    std::map<std::string, Millis> startedAt;
    station.onStarted = [this, &startedAt](const PresentDevice& button) { startedAt[button.portName] = rig.buttons().loop().now(); };
    station.start();
    runFor(kServeMs);
    constexpr int kArrivals = 6;
    constexpr Millis kApartMs = kArrivalDelayMs / 3;
    std::vector<Millis> pluggedAt;
    for (int i = 0; i < kArrivals; ++i) {
        pluggedAt.push_back(rig.buttons().loop().now());
        plugIn(1);
        runFor(kApartMs);
    }
    runFor(kServeMs);
    ASSERT_EQ(served.size(), static_cast<std::size_t>(kArrivals + 1));
    for (int i = 0; i < kArrivals; ++i) {
        const std::string port = rig.buttons().portName(static_cast<std::size_t>(i + 1));
        ASSERT_EQ(startedAt.count(port), 1u) << port;
        EXPECT_LE(startedAt[port] - pluggedAt[static_cast<std::size_t>(i)], kArrivalGatherMs) << port;
    }
    for (const JobResult& r : served) EXPECT_EQ(r.outcome, Outcome::Done) << r.button.portName << ": " << r.reason;
}

// A port that has just appeared may not open yet: the station tries it again while its arrival is
// recent, serves it once it opens, and reports it only once that time is over.
TEST_F(StationTest, ANewPortThatDoesNotOpenYetIsTriedAgain) {
    struct Case {
        const char* what;
        Millis readyAfterMs;
        Outcome outcome;
    };
    for (const Case& c : {Case{"ready soon", kArrivalDelayMs / 2, Outcome::Done},
                          Case{"never ready", 100 * kServeMs, Outcome::Gone}}) {
        SCOPED_TRACE(c.what);
        BatchRig slow{std::vector<sim::SimOptions>{}};
        Station late(slow.setup(), WritePlan(Planned(), true));
        std::vector<JobResult> results;
        int triedTooSoon = 0;
        int started = 0;
        late.onStarted = [&started](const PresentDevice&) { ++started; };
        late.onServed = [&results](const JobResult& result) { results.push_back(result); };
        late.onTriedTooSoon = [&triedTooSoon](const JobResult& result) {
            EXPECT_TRUE(result.portNeverOpened);
            ++triedTooSoon;
        };
        late.start();
        slow.buttons().addWithSlowPort(c.readyAfterMs);
        slow.buttons().loop().advance(3 * kServeMs);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.front().outcome, c.outcome) << results.front().reason;
        EXPECT_GE(triedTooSoon, 1);
        EXPECT_EQ(started, 1) << "announced once, however often it is tried";
        EXPECT_EQ(late.served(), 1u);
        if (c.outcome == Outcome::Done) {
            EXPECT_EQ(slow.buttons().button(0).settings().stored(), Planned());
        }
    }
}

}  // namespace
}  // namespace ostrel::production::testing
