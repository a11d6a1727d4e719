// A production line end to end: ostrel station processes sharing one records database (a private
// PostgreSQL server, or an SQLite file), ostrel-sim processes as the buttons. Stations on three
// PCs hand out subscriber numbers from one range; a station killed at any moment leaves a
// database that opens whole and holds a record for every button it had told done.

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>

#include "cli/CliTestFolder.h"
#include "cli/ExitCodes.h"
#include "cli/ProgramProcesses.h"
#include "records/PrivatePostgres.h"
#include "records/RecordStore.h"
#include "settings/SettingsFile.h"
#include "simulator/ButtonSettings.h"
#include "simulator/StateFile.h"

using namespace ostrel;
using namespace ostrel::cli;
using namespace ostrel::cli::testing;

namespace {

// A station serves a button within this (arrival delay, probe, write and verify) on a loaded
// machine.
constexpr int kServeLimitMs = 90000;

// The value of "key":"..." in a JSON line, empty when it has none.
std::string TextField(const std::string& line, const std::string& key) {
    const std::string opening = "\"" + key + "\":\"";
    const std::size_t at = line.find(opening);
    if (at == std::string::npos) return {};
    const std::size_t begin = at + opening.size();
    return line.substr(begin, line.find('"', begin) - begin);
}

// One bench of the line: its own registry folder (the buttons only it sees), its simulators.
struct Bench {
    explicit Bench(const std::filesystem::path& folder) : dir(folder), registry(folder) {}
    SimProcess& plugIn() {
        const std::string state = (dir / ("button" + std::to_string(sims.size()) + ".state")).string();
        states.push_back(state);
        sims.push_back(std::make_unique<SimProcess>(registry, std::vector<std::string>{"--state", state}));
        EXPECT_TRUE(sims.back()->started());
        return *sims.back();
    }
    std::filesystem::path dir;
    OwnRegistryDir registry;
    std::vector<std::unique_ptr<SimProcess>> sims;
    std::vector<std::string> states;
};

std::string WriteConfiguration(const std::filesystem::path& dir) {
    TDeviceSettings s = sim::defaultSettings();
    s.setText(*FindParam("APNN1"), "line.apn");
    const std::string path = (dir / "line.tkconf").string();
    EXPECT_EQ(WriteSettingsFile(path, s), "");
    return path;
}

// Three stations, each on its own PC (a registry folder of its own) with four buttons plugged in
// at the same moments as the others', share one PostgreSQL database and one range of numbers:
// every button is served once, has one record, and no number is given twice.
TEST(StationLine, ThreeStationsShareOneDatabaseAndOneRange) {
    ostrel::testing::PrivatePostgres server;
    if (!server.error().empty()) GTEST_SKIP() << server.error();
    const std::filesystem::path dir = TestFolder();
    const std::string config = WriteConfiguration(dir);
    constexpr int kStations = 3;
    constexpr int kButtonsEach = 4;
    std::vector<std::unique_ptr<Bench>> benches;
    std::vector<std::unique_ptr<StationProcess>> stations;
    for (int i = 0; i < kStations; ++i) {
        const std::filesystem::path folder = dir / ("station" + std::to_string(i));
        std::filesystem::create_directories(folder);
        benches.push_back(std::make_unique<Bench>(folder));
        stations.push_back(std::make_unique<StationProcess>(
            benches.back()->registry, std::vector<std::string>{"station", "--write", config, "--verify", "--db", server.url(),
                                                               "--acctn-range", "1000-1999", "--json"}));
        ASSERT_TRUE(stations.back()->started());
    }
    for (int round = 0; round < kButtonsEach; ++round)
        for (auto& bench : benches) bench->plugIn();

    QDeadlineTimer deadline(kServeLimitMs * 2);
    const auto allServed = [&] {
        for (auto& station : stations)
            if (station->servedLines().size() < kButtonsEach) return false;
        return true;
    };
    while (!allServed() && !deadline.hasExpired())
        for (auto& station : stations) station->out(50);
    for (auto& station : stations) station->signal(SIGINT);
    for (int i = 0; i < kStations; ++i) {
        EXPECT_EQ(stations[i]->finish(), kExitDone) << stations[i]->out() << stations[i]->err();
        EXPECT_EQ(stations[i]->servedLines().size(), static_cast<std::size_t>(kButtonsEach)) << stations[i]->out();
    }

    // The twelve lowest numbers of the range, each on one button, each in one record.
    std::set<std::string> numbers;
    for (auto& bench : benches)
        for (const std::string& state : bench->states) {
            const std::string number = SubscriberOf(sim::loadState(state).settings);
            EXPECT_TRUE(numbers.insert(number).second) << number << " was given twice";
        }
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kStations * kButtonsEach));
    EXPECT_EQ(*numbers.begin(), "1000");
    EXPECT_EQ(*numbers.rbegin(), "1011");
    // Each station's line names the number its button got, for the label.
    std::set<std::string> told;
    for (auto& station : stations)
        for (const std::string& line : station->servedLines()) told.insert(TextField(line, "subscriber"));
    EXPECT_EQ(told, numbers);

    const ProgramRun history = RunOstrel(benches[0]->registry, {"history", "--db", server.url(), "--json"});
    ASSERT_EQ(history.exitCode, kExitDone) << history.err;
    for (const std::string& number : numbers) {
        std::size_t records = 0;
        for (std::size_t at = 0; (at = history.out.find("\"acctn\":\"" + number + "\"", at)) != std::string::npos; ++at)
            ++records;
        EXPECT_EQ(records, 1u) << number << " in " << history.out;
    }
}

// A station killed (SIGKILL) at thirty random moments while it serves four buttons: after each
// kill the database opens, passes its check, and holds an "ok" record for every button the
// station had reported ok.
class StationKilled : public ::testing::TestWithParam<const char*> {};

TEST_P(StationKilled, AtAnyMomentKeepsEveryReportedRecord) {
    const std::filesystem::path dir = TestFolder();
    std::unique_ptr<ostrel::testing::PrivatePostgres> server;
    std::string db = "sqlite:" + (dir / "records.sqlite").string();
    if (std::string(GetParam()) == "postgresql") {
        server = std::make_unique<ostrel::testing::PrivatePostgres>();
        if (!server->error().empty()) GTEST_SKIP() << server->error();
        db = server->url();
    }
    const std::string config = WriteConfiguration(dir);
    Bench bench(dir);
    constexpr int kButtons = 4;
    for (int i = 0; i < kButtons; ++i) bench.plugIn();

    constexpr int kKills = 30;
    // Serving the four takes a few seconds here: the moments spread over it.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> moment(0, 4000);
    std::map<std::string, std::size_t> reportedOk;  // by port, over every run
    for (int kill = 0; kill < kKills; ++kill) {
        StationProcess station(bench.registry, {"station", "--write", config, "--db", db, "--json"});
        ASSERT_TRUE(station.started());
        QDeadlineTimer killAt(moment(random));
        while (!killAt.hasExpired() && station.running()) station.out(static_cast<int>(std::max<qint64>(1, killAt.remainingTime())));
        station.signal(SIGKILL);
        station.finish();
        for (const std::string& line : station.servedLines())
            if (Has(line, "\"result\":\"ok\"")) ++reportedOk[TextField(line, "port")];

        auto store = records::OpenRecordStore(db);
        ASSERT_TRUE(store.ok()) << "after kill " << kill << ": " << store.error;
        const auto check = store.value->checkIntegrity();
        ASSERT_TRUE(check.ok()) << "after kill " << kill << ": " << check.error;
        const auto recorded = store.value->history({});
        ASSERT_TRUE(recorded.ok()) << recorded.error;
        std::map<std::string, std::size_t> recordedOk;
        for (const records::JobRecord& record : recorded.value)
            if (record.exitCode == 0) ++recordedOk[record.port];
        for (const auto& [port, count] : reportedOk)
            EXPECT_GE(recordedOk[port], count) << "after kill " << kill << ": " << port << " was reported ok without its record";
    }
    // The moments reached the middle of the work and its end, not only its start.
    std::size_t total = 0;
    for (const auto& [port, count] : reportedOk) total += count;
    EXPECT_GT(total, 0u);
}

INSTANTIATE_TEST_SUITE_P(BothDatabases, StationKilled, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
