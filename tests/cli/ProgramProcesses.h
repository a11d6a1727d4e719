#pragma once
// The programs as processes of their own: ostrel-sim on a real pseudo-terminal, registered in a
// registry folder of the test's own, and ostrel run against it like a script would run it.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/ResultTableLines.h"

namespace ostrel::cli::testing {

// Generous limits for a loaded machine; a run that reaches them is a hang.
inline constexpr int kProgramStartLimitMs = 10000;
inline constexpr int kProgramRunLimitMs = 120000;

inline QStringList ToArgs(const std::vector<std::string>& args) {
    QStringList list;
    for (const std::string& arg : args) list << QString::fromStdString(arg);
    return list;
}

// A registry folder of the test's own (mode 0700, as the registry wants it), and a state and a log
// folder beside it, so that the backups an update makes and the programs' logs stay in the test's
// folder (tests run side by side; the logs would otherwise all go beside the programs).
struct OwnRegistryDir {
    std::string dir;
    std::string state;
    std::string logs;
    explicit OwnRegistryDir(const std::filesystem::path& parent)
        : state((parent / "state").string()), logs((parent / "logs").string()) {
        std::string pattern = (parent / "registry-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    // The updater's texts the tests compare are Russian, whatever the machine's locale; a test of
    // the language choice sets its own.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("OSTREL_DEVICE_DIR", QString::fromStdString(dir));
        env.insert("XDG_STATE_HOME", QString::fromStdString(state));
        env.insert("OSTREL_LOG_DIR", QString::fromStdString(logs));
        // No key of the user running the tests is trusted by them: a test that wants one names it.
        env.insert("OSTREL_TRUSTED_KEYS", QString::fromStdString(state + "/trusted-keys"));
        env.insert("LANGUAGE", "ru");
        return env;
    }
};

class SimProcess {
public:
    SimProcess(const OwnRegistryDir& registry, const std::vector<std::string>& args) {
        process_.setProcessEnvironment(registry.environment());
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(OSTREL_SIM_PATH, ToArgs(args));
        // The one start-up line: the port and the registry file.
        while (process_.waitForReadyRead(kProgramStartLimitMs)) {
            if (!process_.canReadLine()) continue;
            takeLine(process_.readLine().trimmed().toStdString());
            port_ = latestPort_;
            break;
        }
    }
    ~SimProcess() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();  // removes its registry file
        if (!process_.waitForFinished(kProgramStartLimitMs)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    // The port it started on.
    const std::string& port() const { return port_; }
    bool started() const { return !port_.empty(); }
    // The port it came back on after its latest return to the bus (it prints a line each time);
    // waits up to waitMs for a line it has not read yet.
    std::string latestPort(int waitMs = 0) {
        // Without an event loop running, output reaches the process object only through a wait.
        if (!process_.canReadLine()) process_.waitForReadyRead(waitMs);
        while (process_.canReadLine()) takeLine(process_.readLine().trimmed().toStdString());
        return latestPort_;
    }
    void signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }

private:
    void takeLine(const std::string& line) {
        if (!line.empty()) latestPort_ = line.substr(0, line.find(' '));
    }

    QProcess process_;
    std::string port_;
    std::string latestPort_;
};

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline ProgramRun RunProgram(const char* program, const QProcessEnvironment& environment,
                             const std::vector<std::string>& args) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, ToArgs(args));
    ProgramRun run;
    if (!process.waitForFinished(kProgramRunLimitMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program << " did not finish";
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

inline ProgramRun RunProgram(const char* program, const OwnRegistryDir& registry, const std::vector<std::string>& args) {
    return RunProgram(program, registry.environment(), args);
}

inline ProgramRun RunOstrel(const OwnRegistryDir& registry, const std::vector<std::string>& args) {
    return RunProgram(OSTREL_CLI_PATH, registry, args);
}

// ostrel station --json as a process of its own, its standard output collected as it comes.
class StationProcess {
public:
    StationProcess(const OwnRegistryDir& registry, const std::vector<std::string>& args) {
        process_.setProcessEnvironment(registry.environment());
        process_.start(OSTREL_CLI_PATH, ToArgs(args));
        started_ = process_.waitForStarted(kProgramStartLimitMs);
    }
    ~StationProcess() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished();
    }
    bool started() const { return started_; }
    // Reads what the station printed, waiting up to waitMs for more.
    const std::string& out(int waitMs = 0) {
        if (waitMs > 0 && process_.state() == QProcess::Running) process_.waitForReadyRead(waitMs);
        out_ += process_.readAllStandardOutput().toStdString();
        return out_;
    }
    // Its served buttons' lines (every line but the summary).
    std::vector<std::string> servedLines() {
        std::vector<std::string> lines;
        for (const std::string& line : Lines(out()))
            if (line.rfind("{\"time\":", 0) == 0) lines.push_back(line);
        return lines;
    }
    // Waits up to limitMs until it has printed count served lines; whether it has.
    bool waitForServed(std::size_t count, int limitMs) {
        QDeadlineTimer deadline(limitMs);
        while (servedLines().size() < count && !deadline.hasExpired() && running()) out(100);
        return servedLines().size() >= count;
    }
    bool running() const { return process_.state() == QProcess::Running; }
    void signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }
    // Waits for its end; its exit code, -1 when it did not end by itself.
    int finish() {
        if (!process_.waitForFinished(kProgramRunLimitMs)) return -1;
        out();
        err_ = process_.readAllStandardError().toStdString();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    const std::string& err() const { return err_; }

private:
    QProcess process_;
    std::string out_;
    std::string err_;
    bool started_ = false;
};

}  // namespace ostrel::cli::testing
