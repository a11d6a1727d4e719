// Many buttons end to end: ostrel against eight ostrel-sim processes in one registry folder (batch
// write, update, faults), the station serving simulators started while it runs, and the backup
// around an update; every program a process of its own.

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include "cli/CliTestFolder.h"
#include "cli/ExitCodes.h"
#include "cli/JsonCheck.h"
#include "cli/ProgramProcesses.h"
#include "cli/ResultTableLines.h"
#include "cli/SameSettings.h"
#include "settings/SettingsFile.h"
#include "simulator/ButtonSettings.h"
#include "simulator/StateFile.h"

using namespace ostrel;
using namespace ostrel::cli;
using namespace ostrel::cli::testing;

namespace {

constexpr int kButtons = 8;
// The station waits this long at most for a button to be served (arrival delay, probe, update,
// write and verify on a loaded machine).
constexpr int kServeLimitMs = 90000;

TDeviceSettings Configuration() {
    TDeviceSettings s = sim::defaultSettings();
    s.setText(*FindParam("APNN1"), "line.apn");
    s.setText(*FindParam("ACCTN"), "0042");
    s.setNumber(*FindParam("PINGT"), 45);
    return s;
}

class ManyButtons : public ::testing::Test {
protected:
    void SetUp() override {
        config = (dir / "config.tkconf").string();
        ASSERT_EQ(WriteSettingsFile(config, Configuration()), "");
        images = (dir / "images").string();
        // The images' boot loader is the simulator's own: the update takes two steps.
        ProgramRun made = RunProgram(OSTREL_SIM_PATH, registry, {"make-images", images, "--boot-version", "2.1.1.0"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    // A simulator with a state file of its own; extra options for faults.
    SimProcess& startSim(std::vector<std::string> extra = {}) {
        const std::string state = (dir / ("button" + std::to_string(sims.size()) + ".state")).string();
        states.push_back(state);
        extra.insert(extra.begin(), {"--state", state});
        sims.push_back(std::make_unique<SimProcess>(registry, extra));
        EXPECT_TRUE(sims.back()->started());
        return *sims.back();
    }
    ProgramRun ostrel(const std::vector<std::string>& args) {
        QProcess process;
        process.setProcessEnvironment(registry.environment());
        process.start(OSTREL_CLI_PATH, ToArgs(args));
        ProgramRun run;
        if (!process.waitForFinished(kProgramRunLimitMs)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "ostrel did not finish";
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

    std::filesystem::path dir = TestFolder();
    OwnRegistryDir registry{dir};
    std::string config;
    std::string images;
    std::vector<std::unique_ptr<SimProcess>> sims;
    std::vector<std::string> states;
};

TEST_F(ManyButtons, WriteVerifyAndUpdateEightAtOnce) {
    for (int i = 0; i < kButtons; ++i) startSim();
    const ProgramRun write = ostrel({"write", "--all", config, "--verify"});
    ASSERT_EQ(write.exitCode, kExitDone) << write.out << write.err;
    for (int i = 0; i < kButtons; ++i) {
        const std::string row = RowOf(write.out, sims[i]->port());
        EXPECT_TRUE(Has(row, " ok ")) << write.out;
        ExpectSameSettings(sim::loadState(states[i]).settings, Configuration());
    }

    const ProgramRun update = ostrel({"update", "--all", "--yes", "--images", images});
    ASSERT_EQ(update.exitCode, kExitDone) << update.out << update.err;
    for (int i = 0; i < kButtons; ++i) {
        const std::string row = RowOf(update.out, sims[i]->port());
        EXPECT_TRUE(Has(row, "2.1.5.7") && Has(row, "2.1.6.0") && Has(row, " ok ")) << update.out;
        EXPECT_TRUE(Has(update.err, sims[i]->port() + ": settings saved to ")) << update.err;
    }
    // A second run with --if-newer has nothing to do.
    const ProgramRun again = ostrel({"update", "--all", "--yes", "--if-newer", "--no-backup", "--images", images});
    ASSERT_EQ(again.exitCode, kExitDone) << again.out << again.err;
    EXPECT_TRUE(Has(again.err, "already up to date")) << again.err;
}

// One button falls silent and one is pulled out in the middle of the write: the other six are
// written, the table names the two with their reasons, and the exit code is the worst.
TEST_F(ManyButtons, ASilentAndAPulledButtonLeaveTheOthersAlone) {
    for (int i = 0; i < kButtons; ++i) {
        if (i == 2) startSim({"--silent", "APNN1"});
        else if (i == 5) startSim({"--unplug-after", "PINGT"});
        else startSim();
    }
    const ProgramRun write = ostrel({"write", "--port", sims[0]->port(), "--all", config, "--verify"});
    // --all with --port is refused: the command names the buttons one way.
    EXPECT_EQ(write.exitCode, kExitBadInput);
    const ProgramRun run = ostrel({"write", "--all", config, "--verify"});
    EXPECT_EQ(run.exitCode, kExitNoAnswer) << run.out << run.err;
    for (int i = 0; i < kButtons; ++i) {
        const std::string row = RowOf(run.out, sims[i]->port());
        if (i == 2) {
            EXPECT_TRUE(Has(row, "no answer") && Has(row, "writing")) << run.out;
        } else if (i == 5) {
            EXPECT_TRUE(Has(row, "gone") && Has(row, "went away")) << run.out;
        } else {
            EXPECT_TRUE(Has(row, " ok ")) << run.out;
            ExpectSameSettings(sim::loadState(states[i]).settings, Configuration());
        }
    }
}

// The station: a button plugged in, then two at the same moment; each served once (one already
// runs the images' version and is only written); Ctrl-C ends it with a summary.
TEST_F(ManyButtons, StationServesEachButtonOnceAndEndsOnCtrlC) {
    const std::string report = (dir / "report.csv").string();
    QProcess station;
    station.setProcessEnvironment(registry.environment());
    // With --json (the text lines are the in-process test's): a JSON line per button as it is served.
    station.start(OSTREL_CLI_PATH,
                  ToArgs({"station", "--write", config, "--verify", "--update", images, "--report", report, "--json"}));
    ASSERT_TRUE(station.waitForStarted(kProgramStartLimitMs));
    std::string out;
    auto waitForLines = [&](std::size_t count) {
        QDeadlineTimer deadline(kServeLimitMs);
        while (Lines(out).size() < count && !deadline.hasExpired() && station.state() == QProcess::Running) {
            station.waitForReadyRead(200);
            out += station.readAllStandardOutput().toStdString();
        }
        return Lines(out).size() >= count;
    };
    startSim();
    ASSERT_TRUE(waitForLines(1)) << out;
    startSim();
    startSim({"--program-version", "2.1.6.0"});
    ASSERT_TRUE(waitForLines(3)) << out;

    ::kill(static_cast<pid_t>(station.processId()), SIGINT);
    ASSERT_TRUE(station.waitForFinished(kProgramRunLimitMs));
    out += station.readAllStandardOutput().toStdString();
    EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(station.exitCode(), kExitDone) << out << station.readAllStandardError().toStdString();
    const std::vector<std::string> served = Lines(out);
    ASSERT_EQ(served.size(), 4u) << out;
    for (const std::string& line : served) EXPECT_TRUE(JsonCheck::IsDocument(line)) << line;
    for (std::size_t i = 0; i < sims.size(); ++i)
        EXPECT_TRUE(Has(out, "\"button\":{\"port\":\"" + sims[i]->port() + "\",\"location\":\"sim-")) << out;
    EXPECT_EQ(served.back(), "{\"summary\":{\"served\":3,\"ok\":3,\"failed\":0,\"exitCode\":0},\"corrections\":[]}");

    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> rows = Lines(text.str());
    ASSERT_EQ(rows.size(), 4u) << text.str();
    EXPECT_EQ(rows[0].rfind("time,port,model", 0), 0u);
    for (std::size_t i = 0; i < sims.size(); ++i) {
        std::string row;
        for (const std::string& line : rows)
            if (Has(line, "," + sims[i]->port() + ",")) row = line;
        const std::string versions = i == 2 ? ",2.1.6.0,2.1.6.0," : ",2.1.5.7,2.1.6.0,";
        EXPECT_TRUE(Has(row, ",OST-1,2.1" + versions + config + ",") && Has(row, ",ok,")) << row;
        ExpectSameSettings(sim::loadState(states[i]).settings, Configuration());
    }

    // Every button served has its record in the default database (SQLite in the state folder),
    // the two updated ones with the images they got.
    const ProgramRun history = ostrel({"history", "--json"});
    ASSERT_EQ(history.exitCode, kExitDone) << history.err;
    EXPECT_TRUE(JsonCheck::IsDocument(history.out)) << history.out;
    for (std::size_t i = 0; i < sims.size(); ++i)
        EXPECT_TRUE(Has(history.out, "\"job\":\"station\",") && Has(history.out, "\"port\":\"" + sims[i]->port() + "\""))
            << history.out;
    std::size_t withImages = 0;
    for (std::size_t at = 0; (at = history.out.find("\"name\":\"Base.bin\"", at)) != std::string::npos; ++at) ++withImages;
    EXPECT_EQ(withImages, 2u) << history.out;
}

// A full hub tower: thirty-two buttons written and verified in one run, each row its own button's.
TEST_F(ManyButtons, ThirtyTwoButtonsAreWrittenAndVerifiedInOneRun) {
    constexpr int kTower = 32;
    for (int i = 0; i < kTower; ++i) startSim();
    const ProgramRun write = ostrel({"write", "--all", config, "--verify"});
    ASSERT_EQ(write.exitCode, kExitDone) << write.out << write.err;
    std::size_t okRows = 0;
    for (const std::string& line : Lines(write.out)) okRows += Has(line, " ok ");
    EXPECT_EQ(okRows, static_cast<std::size_t>(kTower)) << write.out;
    for (int i = 0; i < kTower; ++i) {
        EXPECT_TRUE(Has(RowOf(write.out, sims[i]->port()), " ok ")) << sims[i]->port() << "\n" << write.out;
        ExpectSameSettings(sim::loadState(states[i]).settings, Configuration());
    }
}

// Thirty-two buttons plugged in one after another as fast as they start: the station serves each
// one once, and none twice while they stay plugged in.
TEST_F(ManyButtons, StationServesThirtyTwoArrivalsEachOnce) {
    constexpr int kTower = 32;
    StationProcess station(registry, {"station", "--write", config, "--json"});
    ASSERT_TRUE(station.started());
    for (int i = 0; i < kTower; ++i) startSim();
    station.waitForServed(kTower, kServeLimitMs * 2);
    station.waitForServed(kTower + 1, 3000);  // a button served twice would show up by now
    station.signal(SIGINT);
    EXPECT_EQ(station.finish(), kExitDone) << station.out() << station.err();
    const std::vector<std::string> lines = Lines(station.out());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kTower + 1)) << station.out();  // a line per button, the summary
    for (int i = 0; i < kTower; ++i) {
        const std::string port = "\"port\":\"" + sims[i]->port() + "\"";
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return Has(line, port); }), 1)
            << sims[i]->port() << "\n" << station.out();
        ExpectSameSettings(sim::loadState(states[i]).settings, Configuration());
    }
    EXPECT_EQ(lines.back(), "{\"summary\":{\"served\":32,\"ok\":32,\"failed\":0,\"exitCode\":0},\"corrections\":[]}");
}

// The new software resets the settings: the backup taken before keeps them, --restore writes them
// back, and the backup is a settings file like any other.
TEST_F(ManyButtons, UpdateRestoresTheBackupTheNewSoftwareReset) {
    SimProcess& sim = startSim({"--reset-settings-on-update"});
    ASSERT_EQ(ostrel({"write", config}).exitCode, kExitDone);
    const ProgramRun update = ostrel({"update", "--yes", "--restore", "--images", images});
    ASSERT_EQ(update.exitCode, kExitDone) << update.out << update.err;
    EXPECT_TRUE(Has(update.err, "the new software changed settings")) << update.err;
    EXPECT_TRUE(Has(update.out, "restored the settings from ")) << update.out;
    ExpectSameSettings(sim::loadState(states[0]).settings, Configuration());

    const std::string saved = "settings saved to ";
    const std::size_t at = update.err.find(saved);
    ASSERT_NE(at, std::string::npos) << update.err;
    const std::string backup = update.err.substr(at + saved.size(), update.err.find('\n', at) - at - saved.size());
    EXPECT_TRUE(Has(backup, (dir / "state" / "ostrel" / "backups").string())) << backup;
    EXPECT_TRUE(Has(backup, std::filesystem::path(sim.port()).filename().string())) << backup;
    const ProgramRun show = ostrel({"conf", "show", backup});
    ASSERT_EQ(show.exitCode, kExitDone) << show.err;
    EXPECT_TRUE(Has(show.out, "APNN1=line.apn")) << show.out;

    const ProgramRun again = ostrel({"update", "--yes", "--if-newer", "--images", images, "--json"});
    EXPECT_EQ(again.exitCode, kExitDone) << again.err;
    EXPECT_TRUE(JsonCheck::IsDocument(again.out)) << again.out;
    EXPECT_EQ(again.out.rfind("{\"port\":\"" + sim.port() + "\",\"location\":\"sim-", 0), 0u) << again.out;
    EXPECT_TRUE(Has(again.out, "\"verdict\":\"up-to-date\",\"text\":\"already up to date")) << again.out;
    EXPECT_EQ(again.err, "");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
