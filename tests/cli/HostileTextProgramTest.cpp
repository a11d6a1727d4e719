// A button back from the field that answers with escape sequences: ostrel run in a terminal (a
// pseudo-terminal of the test's own) shows them as visible escapes in every place the model
// appears, and the terminal receives none of them.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "cli/CliTestFolder.h"
#include "cli/ExitCodes.h"
#include "cli/JsonCheck.h"
#include "cli/ProgramProcesses.h"
#include "cli/TerminalProgram.h"
#include "common/SafeText.h"

using namespace ostrel;
using namespace ostrel::cli;
using namespace ostrel::cli::testing;

namespace {

// The station serves a button within this (arrival, probe, write, verify) on a loaded machine.
constexpr int kServeLimitMs = 60000;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What the hostile model would make a terminal do, had it come through: clear the screen, move
// home, set the clipboard, erase a line, start a C1 string.
void ExpectNothingObeyed(const std::string& received) {
    for (const std::string obeyed : {"\x1b[2J", "\x1b[H", "\x1b]52", "\x1b[2K", "\xc2\x98"})
        EXPECT_FALSE(Has(received, obeyed)) << SafeText(received);
    // The same, shown; the C1 control as the character it was decoded to (U+0098), or in the
    // traffic log as the byte the button sent.
    EXPECT_TRUE(Has(received, "OST-1\\x1b[2J\\x1b[H\\x1b]52;c;b3N0cmVs\\x07\\x1b[1A\\x1b[2K\\u0098WWW") ||
                Has(received, "OST-1\\x1b[2J\\x1b[H\\x1b]52;c;b3N0cmVs\\x07\\x1b[1A\\x1b[2K\\x98WWW"))
        << SafeText(received);
}

class HostileButton : public ::testing::Test {
protected:
    std::filesystem::path dir = TestFolder();
    OwnRegistryDir registry{dir};
    SimProcess sim{registry, {"--hostile-text"}};
};

TEST_F(HostileButton, InfoTheTableAndTheLogShowItsTextEscaped) {
    ASSERT_TRUE(sim.started());
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"info"}, {"info", "--all"}, {"log"}}) {
        TerminalProgram ostrel(OSTREL_CLI_PATH, registry.environment(), args);
        ASSERT_TRUE(ostrel.started());
        EXPECT_EQ(ostrel.finish(kProgramRunLimitMs), kExitDone) << args.front() << ": " << SafeText(ostrel.received());
        ExpectNothingObeyed(ostrel.received());
    }

    // --json keeps the exact text, escaped as JSON does it.
    const ProgramRun json = RunOstrel(registry, {"info", "--json"});
    ASSERT_EQ(json.exitCode, kExitDone) << json.err;
    EXPECT_TRUE(JsonCheck::IsDocument(json.out)) << SafeText(json.out);
    EXPECT_TRUE(Has(json.out, "\"model\":\"OST-1\\u001b[2J\\u001b[H\\u001b]52;c;b3N0cmVs\\u0007\\u001b[1A\\u001b[2K\\u0098WWW"))
        << SafeText(json.out);
}

TEST_F(HostileButton, TheStationLineShowsItsTextEscaped) {
    ASSERT_TRUE(sim.started());
    const std::string config = (dir / "config.tkconf").string();
    ASSERT_EQ(RunOstrel(registry, {"read", "-o", config, "--quiet"}).exitCode, kExitDone);

    TerminalProgram station(OSTREL_CLI_PATH, registry.environment(), {"station", "--write", config});
    ASSERT_TRUE(station.started());
    EXPECT_TRUE(station.readUntil("\\u0098WWW", kServeLimitMs)) << SafeText(station.received());
    station.signal(SIGINT);
    EXPECT_EQ(station.finish(kProgramRunLimitMs), kExitDone) << SafeText(station.received());
    ExpectNothingObeyed(station.received());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
