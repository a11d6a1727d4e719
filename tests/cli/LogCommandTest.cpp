// ostrel log: the daily traffic logs by day, --follow until Ctrl-C, and the old ones removed.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/ButtonSession.h"
#include "cli/CliRig.h"
#include "cli/ExitCodes.h"
#include "cli/Interrupt.h"
#include "common/CommonUtils.h"
#include "common/DailyLogs.h"

using namespace ostrel;
using namespace ostrel::cli;
using namespace ostrel::cli::testing;

namespace {

// Joins the traffic log stem, a day stamp and the extension, so each test names its files the way
// the command looks them up.
std::string LogName(const std::string& stamp) { return std::string(kTrafficLogStem) + stamp + kTrafficLogExtension; }

TEST(LogCommand, PrintsTodaysTrafficOrEveryDaySinceOne) {
    CliRig cli;
    const std::string today = GetDateStamp();
    // The day stamp just before today's, used both as the older file's day and as the --since
    // bound.
    const std::string yesterday = *DateStampOf("yesterday", today);
    WriteFile(cli.dir() / LogName(yesterday), "yesterday's line\n");
    WriteFile(cli.dir() / LogName(today), "today's line\n");

    ASSERT_EQ(cli.run({"log"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), "today's line\n");
    ASSERT_EQ(cli.run({"log", "--since", "yesterday"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), "yesterday's line\ntoday's line\n");  // oldest first
    // Splits the stamp after four and after six characters and joins the pieces with dashes, so
    // that --since= is shown to accept the dashed form of the same day.
    const std::string dashed = yesterday.substr(0, 4) + "-" + yesterday.substr(4, 2) + "-" + yesterday.substr(6);
    ASSERT_EQ(cli.run({"log", "--since=" + dashed}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), "yesterday's line\ntoday's line\n");

    // Month 13 cannot be parsed, so the run ends as bad input rather than printing nothing.
    EXPECT_EQ(cli.run({"log", "--since", "2026-13-01"}), kExitBadInput);
    EXPECT_NE(cli.err().find("--since takes a day"), std::string::npos) << cli.err();

    // With today's file gone, a plain log still ends done: nothing on standard output and a note
    // on the error stream.
    std::filesystem::remove(cli.dir() / LogName(today));
    ASSERT_EQ(cli.run({"log"}), kExitDone);
    EXPECT_EQ(cli.out(), "");
    EXPECT_NE(cli.err().find("no traffic logged today"), std::string::npos) << cli.err();
}

// The windows log into the same folder: their lines come too, day by day, each after its program.
TEST(LogCommand, EveryProgramsLogDayByDay) {
    CliRig cli;
    const std::string today = GetDateStamp();
    const std::string yesterday = *DateStampOf("yesterday", today);
    // The other programs' names are built with a literal ".log" and their own stems.
    auto name = [](const char* stem, const std::string& day) { return std::string(stem) + day + ".log"; };
    WriteFile(cli.dir() / name(kUpdaterLogStem, yesterday), "updated yesterday\n");
    WriteFile(cli.dir() / name(kCommandLineLogStem, today), "ostrel today\n");
    WriteFile(cli.dir() / name(kConfiguratorLogStem, today), "read in the window\n");
    WriteFile(cli.dir() / name(kUpdaterLogStem, today), "updated today\n");
    ASSERT_EQ(cli.run({"log", "--since", "yesterday"}), kExitDone) << cli.err();
    // Only the other programs' lines carry a bracketed name, and yesterday's lines come before all
    // of today's.
    EXPECT_EQ(cli.out(), "[drosvel] updated yesterday\nostrel today\n[kelmet] read in the window\n[drosvel] updated today\n");
}

TEST(LogCommand, PlantedEscapeSequencesAreShownNotObeyed) {
    CliRig cli;
    WriteFile(cli.dir() / LogName(GetDateStamp()),
              "<- MODEL=\x1b]52;c;cGFzcw==\x07\r\n<- OK\x1b[2K\rERROR\n\xc2\x9b" "31mlast");
    ASSERT_EQ(cli.run({"log"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), "<- MODEL=\\x1b]52;c;cGFzcw==\\x07\n<- OK\\x1b[2K\\x0dERROR\n\\u009b31mlast\n");
}

TEST(LogCommand, FollowPrintsWhatComesUntilCtrlC) {
    CliRig cli;
    const std::filesystem::path today = cli.dir() / LogName(GetDateStamp());
    WriteFile(today, "before\n");
    Interrupt interrupt;
    cli.env().interrupt = &interrupt;
    // These timers run on the rig's loop while cli.run blocks inside --follow.
    OneShot more(cli.rig().loop());
    OneShot ctrlC(cli.rig().loop());
    OneShot rest(cli.rig().loop());
    // A line is printed once it is whole, not in the pieces it was written in.
    more.start(2000, [&] { WriteFile(today, "before\naf"); });
    // The 2000 ms write left the half line "af". It is printed only once this 3000 ms write
    // completes it.
    rest.start(3000, [&] { WriteFile(today, "before\nafter\n"); });
    // Copying catching into requested acts as Ctrl-C only if the command has armed catching.
    ctrlC.start(5000, [&] { interrupt.requested = interrupt.catching; });
    EXPECT_EQ(cli.run({"log", "--follow"}), kExitInterrupted);
    EXPECT_EQ(cli.out(), "before\nafter\n");  // each line once
    // Once the run ends, the command has stopped catching interrupts.
    EXPECT_FALSE(interrupt.catching);
}

TEST(LogCommand, EveryCommandRemovesTheOldDailyLogsAndTakesLogDir) {
    CliRig cli;
    // Any command, here list, removes ostrel's old traffic log but keeps another program's log of
    // the same day.
    WriteFile(cli.dir() / LogName("20000101"), "old\n");
    WriteFile(cli.dir() / "Kelmet20000101.log", "another program's\n");
    ASSERT_EQ(cli.run({"list"}), kExitDone);
    EXPECT_FALSE(std::filesystem::exists(cli.dir() / LogName("20000101")));
    EXPECT_TRUE(std::filesystem::exists(cli.dir() / "Kelmet20000101.log"));

    // --log-dir DIR: the folder is made, the traffic goes there, and the help names it.
    const std::string elsewhere = cli.file("elsewhere");
    // The folder does not exist yet. info creates it and writes today's traffic log there.
    ASSERT_EQ(cli.run({"info", "--log-dir", elsewhere}), kExitDone) << cli.err();
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(elsewhere) / LogName(GetDateStamp())));
    ASSERT_EQ(cli.run({"--log-dir", elsewhere, "--help"}), kExitDone);
    EXPECT_NE(cli.out().find(elsewhere), std::string::npos) << cli.out();
    // The help also names the error log file.
    EXPECT_NE(cli.out().find(kErrorLogName), std::string::npos);
}

}  // namespace
