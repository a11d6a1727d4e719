// A button is known by where it is plugged in, not by its port name: ostrel against ostrel-sim
// processes that leave the bus on every restart and come back under other port names, a button
// found in its boot loader's updater, and another button that takes a restarting one's port name.
// Every program a process of its own.

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli/CliTestFolder.h"
#include "cli/ExitCodes.h"
#include "cli/HeldPseudoTerminals.h"
#include "cli/JsonCheck.h"
#include "cli/ProgramProcesses.h"
#include "cli/ResultTableLines.h"
#include "cli/SameSettings.h"
#include "production/ButtonJob.h"
#include "settings/SettingsFile.h"
#include "simulator/ButtonSettings.h"
#include "simulator/StateFile.h"

using namespace ostrel;
using namespace ostrel::cli;
using namespace ostrel::cli::testing;

namespace {

// How long a simulator may take to leave the bus or come back on a loaded machine.
constexpr int kBusChangeLimitMs = 30000;
// A restart long enough for the test to arrange the port names before the button returns.
constexpr const char* kSlowRestartMs = "3000";

// Settings of a button of its own: its subscriber number, APN and phone.
TDeviceSettings OwnSettings(int index) {
    TDeviceSettings s = sim::defaultSettings();
    s.setText(*FindParam("ACCTN"), std::to_string(1000 + index));
    s.setText(*FindParam("APNN1"), "apn" + std::to_string(index) + ".line");
    s.setText(*FindParam("TNUM1"), "+7900000" + std::to_string(1000 + index));
    return s;
}

bool WaitFor(const std::function<bool()>& condition, int limitMs) {
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(5);
    }
    return true;
}

class ButtonIdentity : public ::testing::Test {
protected:
    // Images whose boot loader is the simulator's own make a two-step update; others six steps.
    std::string makeImages(bool sixSteps) {
        const std::string folder = (dir / (sixSteps ? "images6" : "images2")).string();
        std::vector<std::string> args{"make-images", folder};
        if (!sixSteps) args.insert(args.end(), {"--boot-version", "2.1.1.0"});
        const ProgramRun made = RunProgram(OSTREL_SIM_PATH, registry, args);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return folder;
    }
    // A simulator at its own location with its own stored settings.
    SimProcess& startSim(const TDeviceSettings& settings, std::vector<std::string> extra = {}) {
        const std::size_t index = sims.size();
        const std::string state = (dir / ("button" + std::to_string(index) + ".state")).string();
        EXPECT_EQ(sim::saveState(state, settings), "");
        states.push_back(state);
        extra.insert(extra.begin(), {"--state", state, "--location", "hub-1." + std::to_string(index + 1)});
        sims.push_back(std::make_unique<SimProcess>(registry, extra));
        EXPECT_TRUE(sims.back()->started());
        return *sims.back();
    }
    ProgramRun ostrel(const std::vector<std::string>& args) { return RunOstrel(registry, args); }
    // What the button on port holds now, read by ostrel.
    TDeviceSettings readBack(const std::string& port) {
        const std::string file = (dir / ("read" + std::to_string(++reads) + ".tkconf")).string();
        const ProgramRun read = ostrel({"read", "-p", port, "-o", file});
        EXPECT_EQ(read.exitCode, kExitDone) << read.err;
        const SettingsFileResult result = ReadSettingsFile(file);
        EXPECT_TRUE(result.settings) << file;
        return result.settings.value_or(TDeviceSettings{});
    }

    std::filesystem::path dir = TestFolder();
    OwnRegistryDir registry{dir};
    std::vector<std::unique_ptr<SimProcess>> sims;
    std::vector<std::string> states;
    int reads = 0;
};

// Eight buttons that leave the bus on every restart of a six-step update and come back under
// whatever port name is free, their settings reset by the new software: each gets its own settings
// back, and each row of the table is its own button's.
TEST_F(ButtonIdentity, EightButtonsThatComeBackUnderOtherNamesEachGetTheirOwnSettings) {
    const std::string images = makeImages(true);
    constexpr int kButtons = 8;
    for (int i = 0; i < kButtons; ++i) startSim(OwnSettings(i), {"--leave-bus-on-restart", "--reset-settings-on-update"});

    const ProgramRun update = ostrel({"update", "--all", "--yes", "--restore", "--images", images});
    ASSERT_EQ(update.exitCode, kExitDone) << update.out << update.err;
    int renamed = 0;
    for (int i = 0; i < kButtons; ++i) {
        SCOPED_TRACE(sims[i]->port());
        const std::string row = RowOf(update.out, sims[i]->port());
        EXPECT_TRUE(Has(row, " hub-1." + std::to_string(i + 1) + " ") && Has(row, "2.1.5.7") && Has(row, "2.1.6.0") &&
                    Has(row, " ok "))
            << update.out;
        const std::string now = sims[i]->latestPort(100);
        renamed += now != sims[i]->port();
        ExpectSameSettings(readBack(now), OwnSettings(i));
        EXPECT_TRUE(Has(update.err, sims[i]->port() + ": restored the settings from ")) << update.err;
    }
    // The kernel gives a returning button the lowest free number: with eight restarting side by
    // side, names change hands.
    std::cout << renamed << " of " << kButtons << " buttons came back under another port name\n";
}

// Among four buttons one was left in its boot loader's updater by a cut-off update: all four are
// updated, three get their settings back, and nothing is written onto the fourth, whose line says
// why.
TEST_F(ButtonIdentity, AButtonFoundInItsUpdaterIsUpdatedAndNothingIsRestoredOntoIt) {
    const std::string images = makeImages(true);
    for (int i = 0; i < 3; ++i) startSim(OwnSettings(i), {"--reset-settings-on-update"});
    SimProcess& cut = startSim(OwnSettings(3), {"--reset-settings-on-update", "--unplug-after", "uloader"});
    const ProgramRun first = ostrel({"update", "-p", cut.port(), "--yes", "--no-backup", "--images", images});
    ASSERT_EQ(first.exitCode, kExitNoButton) << first.out << first.err;
    cut.signal(SIGUSR2);  // plugged in again: it runs the updater image
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(cut.latestPort()); }, kBusChangeLimitMs));
    const ProgramRun info = ostrel({"info", "-p", cut.latestPort()});
    ASSERT_TRUE(Has(info.err, "an update was cut off")) << info.err;

    const ProgramRun update = ostrel({"update", "--all", "--yes", "--restore", "--images", images, "--json"});
    ASSERT_EQ(update.exitCode, kExitDone) << update.out << update.err;
    EXPECT_TRUE(JsonCheck::IsDocument(update.out)) << update.out;
    EXPECT_TRUE(Has(update.out, std::string("\"notRestored\":\"") + production::kNotRestoredInBootLoader + "\""))
        << update.out;
    for (int i = 0; i < 3; ++i) ExpectSameSettings(readBack(sims[i]->port()), OwnSettings(i));
    // The fourth keeps what its new software started with: not an empty record written over it.
    const TDeviceSettings fourth = readBack(cut.latestPort());
    ExpectSameSettings(fourth, sim::defaultSettings());
    EXPECT_NE(fourth, TDeviceSettings{});
}

// While a button restarts (and never comes back), another one with its own subscriber number and
// hardware takes its port name: the update does not take it for the first, writes nothing onto it,
// and says which button appeared instead.
TEST_F(ButtonIdentity, AnotherButtonThatTakesARestartingOnesPortNameIsLeftAlone) {
    const std::string images = makeImages(false);
    SimProcess& restarting =
        startSim(OwnSettings(0), {"--leave-bus-on-restart", "--reset-settings-on-update", "--restart-ms", kSlowRestartMs});
    SimProcess& intruder = startSim(OwnSettings(1), {"--hardware", "2.2"});
    intruder.signal(SIGUSR1);  // off the bus until it takes the other's name
    const std::string intruderPort = intruder.port();
    ASSERT_TRUE(WaitFor([&] { return !std::filesystem::exists(intruderPort); }, kBusChangeLimitMs));

    QProcess update;
    update.setProcessEnvironment(registry.environment());
    update.start(OSTREL_CLI_PATH, ToArgs({"update", "--yes", "--restore", "--images", images}));
    ASSERT_TRUE(update.waitForStarted(kProgramStartLimitMs));
    const std::string taken = restarting.port();
    ASSERT_TRUE(WaitFor([&] { return !std::filesystem::exists(taken); }, kProgramRunLimitMs)) << "it never restarted";
    restarting.signal(SIGKILL);  // it does not come back
    bool intruderHasIt = false;
    for (int attempt = 0; attempt < 5 && !intruderHasIt; ++attempt) {
        HeldPseudoTerminals held;
        if (!held.take(taken)) continue;
        held.release(taken);
        intruder.signal(SIGUSR2);
        intruderHasIt = WaitFor([&] { return intruder.latestPort() != intruderPort; }, kBusChangeLimitMs) &&
                        intruder.latestPort() == taken;
        if (!intruderHasIt) intruder.signal(SIGUSR1);
    }
    ASSERT_TRUE(intruderHasIt) << "the intruder could not be given the port name " << taken;

    const bool finished = update.waitForFinished(kProgramRunLimitMs);
    if (!finished) update.kill();
    update.waitForFinished();
    const std::string out = update.readAllStandardOutput().toStdString();
    const std::string err = update.readAllStandardError().toStdString();
    ASSERT_TRUE(finished) << out << err;
    EXPECT_NE(update.exitCode(), kExitDone) << out << err;
    EXPECT_TRUE(Has(err, "another button (location hub-1.2, " + taken + ") appeared in its place and was left alone"))
        << err;
    EXPECT_FALSE(Has(out, "restored the settings")) << out;
    ExpectSameSettings(readBack(taken), OwnSettings(1));
    const ProgramRun info = ostrel({"info", "-p", taken});
    EXPECT_TRUE(Has(info.out, "location: hub-1.2") && Has(info.out, "software version: 2.1.5.7")) << info.out;
}

// `update --port P` on a button that comes back under another port name follows it there, and the
// settings check after the update talks to it alone.
TEST_F(ButtonIdentity, UpdateWithAPortFollowsTheButtonToItsNewName) {
    const std::string images = makeImages(false);
    SimProcess& button =
        startSim(OwnSettings(0), {"--leave-bus-on-restart", "--reset-settings-on-update", "--restart-ms", kSlowRestartMs});
    const std::string first = button.port();

    QProcess update;
    update.setProcessEnvironment(registry.environment());
    update.start(OSTREL_CLI_PATH, ToArgs({"update", "--port", first, "--yes", "--restore", "--images", images}));
    ASSERT_TRUE(update.waitForStarted(kProgramStartLimitMs));
    ASSERT_TRUE(WaitFor([&] { return !std::filesystem::exists(first); }, kProgramRunLimitMs)) << "it never restarted";
    // Its old name is held by the test for the rest of the update: it must come back elsewhere.
    HeldPseudoTerminals held;
    ASSERT_TRUE(held.take(first));
    held.releaseAllBut(first);
    ASSERT_TRUE(update.waitForFinished(kProgramRunLimitMs));
    const std::string out = update.readAllStandardOutput().toStdString();
    const std::string err = update.readAllStandardError().toStdString();
    ASSERT_EQ(update.exitCode(), kExitDone) << out << err;
    EXPECT_TRUE(Has(out, "restored the settings from ")) << out;
    const std::string now = button.latestPort(100);
    EXPECT_NE(now, first);
    ExpectSameSettings(readBack(now), OwnSettings(0));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
