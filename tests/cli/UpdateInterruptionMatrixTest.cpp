// The update cut off at every point, end to end: ostrel-sim and ostrel as processes of their own on
// a real pseudo-terminal. For the six-step and the two-step update the button leaves the bus after
// each command of the sequence, is pulled during each transfer and during each wait, or ostrel gets
// SIGINT at each step. Whatever the first run did, the button is plugged back in, `ostrel info`
// looks at it, and `ostrel update --yes` then ends with exit 0 and the images' versions on it.
//
// Each case is a test of its own (ctest runs them side by side); each prints one row of the table
// "case | first run | info | re-run | seconds".

#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cli/CliTestFolder.h"
#include "cli/ExitCodes.h"
#include "cli/ProgramProcesses.h"
#include "simulator/ImageMaker.h"

using namespace ostrel;
using namespace ostrel::cli;
using namespace ostrel::cli::testing;

namespace {

constexpr const char* kBaseVersion = "2.1.6.0";
constexpr const char* kBootVersion = "2.1.2.0";
constexpr const char* kOldBootVersion = "2.1.1.0";  // the six-step update rewrites it
constexpr const char* kUpdaterMarker = "OSTREL-UBOOT";
// Small images on a paced line: each transfer takes a few seconds, long enough to be cut into.
constexpr std::size_t kBaseBytes = 16 * 1024;
constexpr std::size_t kUpdaterBytes = 8 * 1024;
constexpr std::size_t kBootBytes = 8 * 1024;
constexpr const char* kLineRate = "38400";
constexpr const char* kRestartMs = "100";
// How long a pulled button stays away before it is plugged back in during a run.
constexpr int kAwayMs = 1500;
constexpr int kPollMs = 50;
constexpr int kCaseLimitMs = 150000;  // one ostrel run; a run that reaches it hangs

enum class Cut { LeaveBusAfter, PullDuringTransfer, PullDuringWait, Interrupt };

struct MatrixCase {
    std::string name;
    bool sixSteps;
    Cut cut;
    std::string command;  // LeaveBusAfter: "CMD#N", the N-th answer to CMD
    int step = 0;         // the other cuts: the step they happen in
};

std::ostream& operator<<(std::ostream& out, const MatrixCase& c) { return out << c.name; }

// The traffic of a button found running its main program, by the N-th time each line is answered:
// loader#1 (main program), versw?, boot#1, loader#2 (boot loader), verhw?, versw?, then
//   six steps: wr_prog#1 run#1 | uloader#1 wr_boot#1 boot#2 | loader#3 wr_prog#2 run#2
//   two steps: wr_prog#1 run#1
std::vector<MatrixCase> Cases() {
    std::vector<MatrixCase> cases;
    const auto add = [&](bool six, Cut cut, const std::string& command, int step) {
        std::string name = six ? "six_" : "two_";
        switch (cut) {
            case Cut::LeaveBusAfter: name += "LeaveBusAfter_" + std::regex_replace(command, std::regex("[#?]"), "_"); break;
            case Cut::PullDuringTransfer: name += "PulledInTransferOfStep" + std::to_string(step); break;
            case Cut::PullDuringWait: name += "PulledInWaitOfStep" + std::to_string(step); break;
            case Cut::Interrupt: name += "SigintInStep" + std::to_string(step); break;
        }
        cases.push_back({name, six, cut, command, step});
    };
    for (const char* command : {"boot#1", "wr_prog#1", "run#1", "uloader#1", "wr_boot#1", "boot#2", "loader#3",
                                "wr_prog#2", "run#2"})
        add(true, Cut::LeaveBusAfter, command, 0);
    for (const char* command : {"boot#1", "wr_prog#1", "run#1"}) add(false, Cut::LeaveBusAfter, command, 0);
    for (int step : {1, 3, 5}) add(true, Cut::PullDuringTransfer, "", step);
    add(false, Cut::PullDuringTransfer, "", 1);
    for (int step : {2, 4, 6}) add(true, Cut::PullDuringWait, "", step);
    add(false, Cut::PullDuringWait, "", 2);
    for (int step = 1; step <= 6; ++step) add(true, Cut::Interrupt, "", step);
    for (int step = 1; step <= 2; ++step) add(false, Cut::Interrupt, "", step);
    return cases;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// True once the text shows step `step` and, after it, a transfer under way or the wait of the
// restart the step asked for.
bool InStep(const std::string& err, int step, int count, bool transfer) {
    const std::size_t at = err.find("Шаг " + std::to_string(step) + " из " + std::to_string(count));
    if (at == std::string::npos) return false;
    const std::string after = err.substr(at);
    if (!transfer) return Has(after, "Кнопка перезапускается");
    static const std::regex moving("sending image: [1-9][0-9]*/");
    return std::regex_search(after, moving);
}

class MatrixFixture : public ::testing::Test {
protected:
    std::filesystem::path dir = TestFolder();
    OwnRegistryDir registry{dir};
    std::string images = (dir / "images").string();
    QProcess sim;

    void SetUp() override {
        std::filesystem::create_directories(images);
        Write(images + "/Base.bin", sim::makeImage(kBaseVersion, kBaseBytes, 1));
        Write(images + "/UBoot.bin", sim::makeImage(kBootVersion, kUpdaterBytes, 2, kUpdaterMarker));
        Write(images + "/Boot.bin", sim::makeImage(kBootVersion, kBootBytes, 3));
    }
    void TearDown() override {
        if (sim.state() == QProcess::NotRunning) return;
        sim.terminate();
        if (!sim.waitForFinished(kProgramStartLimitMs)) sim.kill();
        sim.waitForFinished();
    }

    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void StartSim(const MatrixCase& c) {
        QStringList args{"--baud", kLineRate, "--restart-ms", kRestartMs, "--boot-version",
                         c.sixSteps ? kOldBootVersion : kBootVersion};
        if (c.cut == Cut::LeaveBusAfter) args << "--unplug-after" << QString::fromStdString(c.command);
        StartSim(args);
    }
    void StartSim(const QStringList& args) {
        sim.setProcessEnvironment(registry.environment());
        sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim.start(OSTREL_SIM_PATH, args);
        ASSERT_TRUE(sim.waitForReadyRead(kProgramStartLimitMs)) << "ostrel-sim did not start";
    }
    void Signal(int number) { ::kill(static_cast<pid_t>(sim.processId()), number); }
    bool Registered() const {
        std::error_code error;
        return !std::filesystem::is_empty(registry.dir, error) && !error;
    }

    // The first run of the update, cut the case's way. Returns ostrel's exit code.
    int CutRun(const MatrixCase& c, std::string& err) {
        QProcess ostrel;
        ostrel.setProcessEnvironment(registry.environment());
        ostrel.start(OSTREL_CLI_PATH, {"update", "--images", QString::fromStdString(images), "--yes", "--no-backup"});
        const int count = c.sixSteps ? 6 : 2;
        const bool transferStep = c.step % 2 == 1;
        bool cut = false;
        QElapsedTimer clock;
        clock.start();
        qint64 awaySince = -1;
        while (!ostrel.waitForFinished(kPollMs) && clock.elapsed() < kCaseLimitMs) {
            err += ostrel.readAllStandardError().toStdString();
            if (c.cut == Cut::LeaveBusAfter) {
                // The button left the bus by itself; it comes back after a while, as when re-plugged.
                if (!Registered() && awaySince < 0) awaySince = clock.elapsed();
                if (awaySince >= 0 && clock.elapsed() - awaySince > kAwayMs) {
                    Signal(SIGUSR2);
                    awaySince = -1;
                }
                continue;
            }
            if (cut || !InStep(err, c.step, count, c.cut == Cut::Interrupt ? transferStep : c.cut == Cut::PullDuringTransfer))
                continue;
            cut = true;
            if (c.cut == Cut::Interrupt) {
                ::kill(static_cast<pid_t>(ostrel.processId()), SIGINT);
            } else {
                Signal(SIGUSR1);
                if (c.cut == Cut::PullDuringWait) {
                    QThread::msleep(kAwayMs);
                    Signal(SIGUSR2);
                }
            }
        }
        if (ostrel.state() != QProcess::NotRunning) {
            ostrel.kill();
            ostrel.waitForFinished();
            ADD_FAILURE() << "the first run did not end\n" << err;
        }
        err += ostrel.readAllStandardError().toStdString();
        if (c.cut != Cut::LeaveBusAfter) {
            EXPECT_TRUE(cut) << "the cut never came\n" << err;
        }
        return ostrel.exitStatus() == QProcess::NormalExit ? ostrel.exitCode() : -1;
    }
};

class UpdateInterruptionMatrix : public MatrixFixture, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(UpdateInterruptionMatrix, NextUpdateAfterInfoEndsWithTheImagesVersions) {
    const MatrixCase& c = GetParam();
    QElapsedTimer clock;
    clock.start();
    StartSim(c);
    std::string firstErr;
    const int first = CutRun(c, firstErr);
    if (c.cut == Cut::Interrupt) {
        EXPECT_EQ(first, kExitInterrupted) << firstErr;
        EXPECT_TRUE(Has(firstErr, "Обновление прервано")) << firstErr;  // and in which state the button is
    }

    // Plugged back in (a no-op when it is), looked at, updated again.
    Signal(SIGUSR2);
    QThread::msleep(500);
    const ProgramRun info = RunOstrel(registry, {"info"});
    EXPECT_TRUE(info.exitCode == kExitDone || info.exitCode == kExitRefused) << info.out << info.err;
    const ProgramRun again = RunOstrel(registry, {"update", "--images", images, "--yes"});
    EXPECT_EQ(again.exitCode, kExitDone) << firstErr << "\n---\n" << info.err << "\n---\n" << again.out << again.err;
    const ProgramRun check = RunOstrel(registry, {"update", "--images", images});  // the verdict only
    EXPECT_TRUE(Has(check.out, std::string("software version: ") + kBaseVersion)) << check.out << check.err;
    EXPECT_TRUE(Has(check.out, std::string("boot loader version: ") + kBootVersion)) << check.out << check.err;

    std::printf("| %s | %d | %d | %d | %.0f |\n", c.name.c_str(), first, info.exitCode, again.exitCode,
                clock.elapsed() / 1000.0);
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(Cuts, UpdateInterruptionMatrix, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<MatrixCase>& info) { return info.param.name; });

// A button that leaves the bus and comes back on every restart is updated in one run.
TEST_F(MatrixFixture, ReEnumeratingButtonIsUpdatedInOneRun) {
    for (const bool six : {false, true}) {
        SCOPED_TRACE(six ? "six steps" : "two steps");
        QProcess button;
        button.setProcessEnvironment(registry.environment());
        button.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        button.start(OSTREL_SIM_PATH, {"--restart-ms", kRestartMs, "--leave-bus-on-restart", "--boot-version",
                                       six ? kOldBootVersion : kBootVersion});
        ASSERT_TRUE(button.waitForReadyRead(kProgramStartLimitMs));
        const ProgramRun update = RunOstrel(registry, {"update", "--images", images, "--yes"});
        EXPECT_EQ(update.exitCode, kExitDone) << update.out << update.err;
        EXPECT_TRUE(Has(update.out, std::string("software version: ") + kBaseVersion)) << update.out;
        EXPECT_TRUE(Has(update.err, six ? "Шаг 6 из 6" : "Шаг 2 из 2")) << update.err;
        button.terminate();
        button.waitForFinished();
    }
}

// The cable pulled while the button answers the last step's "run": the button has taken the
// restart, so it must make it and answer after the re-plug, and running the update again finishes
// the job. That moment lasts as long as the answer is on the line; with the button's debug lines
// (--debug-lines) an answer is some 30 bytes, about 64 ms at 4800 baud, long enough to be hit.
// Each case measures, in the update's second step (the same image verdict, "run" and answer), how
// long after ostrel reports the image through it has the answer, and in the last step pulls that
// long after the image less the case's lead: the cases pull at different moments of the answer (a
// pull that misses it must still end in a finished update). Each prints
// "case | first run | re-run | seconds".
constexpr const char* kPullLineRate = "4800";
constexpr std::size_t kOneBlockBytes = 800;  // images of one block each keep a case short

struct PullCase {
    std::string name;
    int leadMs;     // how long before ostrel would have had the answer
    bool leaveBus;  // --leave-bus-on-restart
    int awayMs;     // how long the cable stays out
};

std::ostream& operator<<(std::ostream& out, const PullCase& c) { return out << c.name; }

// Where the text first shows `second` after `first`; npos when it does not yet.
std::size_t After(const std::string& text, const std::string& first, const std::string& second) {
    const std::size_t at = text.find(first);
    return at == std::string::npos ? at : text.find(second, at);
}

class PullInTheLastStep : public MatrixFixture, public ::testing::WithParamInterface<PullCase> {
protected:
    // The first run of the update, pulled in its last step and plugged in again. Returns ostrel's
    // exit code.
    int PulledRun(const PullCase& c, std::string& err) {
        QProcess ostrel;
        ostrel.setProcessEnvironment(registry.environment());
        ostrel.setReadChannel(QProcess::StandardError);
        ostrel.start(OSTREL_CLI_PATH, {"update", "--images", QString::fromStdString(images), "--yes", "--no-backup"});
        QElapsedTimer clock;
        clock.start();
        qint64 firstImageThrough = -1;
        qint64 answerAfterImage = -1;
        bool pulled = false;
        while (ostrel.state() != QProcess::NotRunning && clock.elapsed() < kCaseLimitMs) {
            ostrel.waitForReadyRead(kPollMs);
            err += ostrel.readAllStandardError().toStdString();
            if (firstImageThrough < 0 && After(err, "Шаг 1 из 6", "Файл передан") != std::string::npos)
                firstImageThrough = clock.elapsed();
            if (answerAfterImage < 0 && Has(err, "Шаг 2 из 6")) answerAfterImage = clock.elapsed() - firstImageThrough;
            if (pulled || answerAfterImage < 0 || After(err, "Шаг 5 из 6", "Файл передан") == std::string::npos) continue;
            QThread::msleep(static_cast<unsigned long>(std::max<qint64>(0, answerAfterImage - c.leadMs)));
            Signal(SIGUSR1);
            QThread::msleep(static_cast<unsigned long>(c.awayMs));
            Signal(SIGUSR2);
            pulled = true;
        }
        if (ostrel.state() != QProcess::NotRunning) {
            ostrel.kill();
            ostrel.waitForFinished();
            ADD_FAILURE() << "the first run did not end\n" << err;
        }
        err += ostrel.readAllStandardError().toStdString();
        EXPECT_TRUE(pulled) << "the last step never came\n" << err;
        return ostrel.exitStatus() == QProcess::NormalExit ? ostrel.exitCode() : -1;
    }
};

TEST_P(PullInTheLastStep, ReRunningTheUpdateFinishesIt) {
    const PullCase& c = GetParam();
    QElapsedTimer clock;
    clock.start();
    Write(images + "/Base.bin", sim::makeImage(kBaseVersion, kOneBlockBytes, 1));
    Write(images + "/UBoot.bin", sim::makeImage(kBootVersion, kOneBlockBytes, 2, kUpdaterMarker));
    Write(images + "/Boot.bin", sim::makeImage(kBootVersion, kOneBlockBytes, 3));
    QStringList args{"--baud", kPullLineRate, "--debug-lines", "--restart-ms", kRestartMs, "--boot-version", kOldBootVersion};
    if (c.leaveBus) args << "--leave-bus-on-restart";
    StartSim(args);
    std::string firstErr;
    const int first = PulledRun(c, firstErr);

    // Its report begins with the boot loader the first run left and ends with the new program.
    const ProgramRun again = RunOstrel(registry, {"update", "--images", images, "--yes"});
    EXPECT_EQ(again.exitCode, kExitDone) << firstErr << "\n---\n" << again.out << again.err;
    EXPECT_TRUE(Has(again.out, std::string("boot loader version: ") + kBootVersion)) << again.out;
    EXPECT_TRUE(Has(again.out, std::string("software version: ") + kBaseVersion + "\n")) << again.out;

    std::printf("| %s | %d | %d | %.0f |\n", c.name.c_str(), first, again.exitCode, clock.elapsed() / 1000.0);
    std::fflush(stdout);
}

INSTANTIATE_TEST_SUITE_P(Moments, PullInTheLastStep,
                         ::testing::Values(PullCase{"LateInTheAnswer", 20, false, 300},
                                           PullCase{"EarlyInTheAnswer_LeavingTheBus_PluggedInAtOnce", 44, true, 0}),
                         [](const ::testing::TestParamInfo<PullCase>& info) { return info.param.name; });

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
