#pragma once
// The command line against an in-process simulated button on virtual time: run(...) calls RunCli
// as main() would, with captured output streams and a log folder of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "cli/CliEnvironment.h"
#include "cli/CliTestFolder.h"
#include "cli/Waiter.h"
#include "common/CommonUtils.h"
#include "records/RecordStore.h"
#include "simulator/testing/InProcessButton.h"

namespace ostrel::cli::testing {

// Whether this build keeps records (the Windows build has no records databases; ostrel.exe
// refuses --db there).
inline bool RecordsAvailable() { return records::CurrentSchemaVersion() > 0; }

// Far beyond any wait of the command line: a wait that reaches it is a hang.
inline constexpr Millis kVirtualHangLimitMs = 10 * 60 * 1000;

class ManualWaiter final : public Waiter {
public:
    explicit ManualWaiter(ManualEventLoop& loop) : loop_(loop) {}
    void waitUntil(const std::function<bool()>& done) override {
        if (!loop_.advanceUntil(done, kVirtualHangLimitMs)) {
            ADD_FAILURE() << "a wait of the command line never ended";
            throw std::runtime_error("hang");
        }
    }

private:
    ManualEventLoop& loop_;
};

class CliRig {
public:
    explicit CliRig(sim::SimOptions options = {}, std::string portName = sim::kInProcessPortName)
        : button_(std::move(options), true, std::move(portName)), waiter_(button_.loop()), dir_(TestFolder()), savedErrorLog_(ErrorLogFileName) {
        env_.logDir = dir_.string() + "/";
        env_.imagesDir = dir_.string() + "/";
        env_.backupDir = dir_.string() + "/backups/";
    }
    ~CliRig() { ErrorLogFileName = savedErrorLog_; }

    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return RunCli(args, env_);
    }
    // What a person types at a confirmation, on a terminal or not.
    void typeIn(const std::string& text, bool terminal) {
        in_.clear();
        in_.str(text);
        env_.inIsTerminal = terminal;
    }
    std::string out() const { return out_.str(); }
    std::string err() const { return err_.str(); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    const std::filesystem::path& dir() const { return dir_; }

    sim::InProcessButton& rig() { return button_; }
    sim::SimulatedButton& button() { return button_.button(); }
    CliEnvironment& env() { return env_; }

private:
    sim::InProcessButton button_;
    ManualWaiter waiter_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::istringstream in_;
    std::filesystem::path dir_;
    std::string savedErrorLog_;
    CliEnvironment env_{button_.loop(), waiter_, button_.portFactory(), button_.deviceSource(), out_, err_, in_, false, false, {}, {}, {}};
};

}  // namespace ostrel::cli::testing
