// Old daily traffic logs are removed: by the date in their names, only the program's own, and
// nothing when the days to keep are not sensible.

#include "common/DailyLogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace fs = std::filesystem;

namespace ostrel::testing {
namespace {

// Collects the bare file names of one folder into a sorted set, so a check compares what remains
// regardless of listing order.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(DailyLogsTest, FilesOlderThanTheDaysKeptGoAndEverythingElseStays) {
    TempFolder folder;
    // With today 20261212 and 30 days, today counts as the first day kept, so 20261113 is the 30th
    // and stays while 20261112 is the newest to go.
    const std::set<std::string> kept = {
        "Kelmet20261212.log",      // today
        "Kelmet20261113.log",      // the 30th day back counts as kept
        "Kelmet20261301.log",      // month 13: no date
        "Kelmet2026111.log",       // seven digits
        "Kelmet20261001.log.bak",  // not a log name
        "Drosvel20200101.log",     // another program's
        "ErrorLog.log",
    };
    // 20240229 is a real leap day, so it parses as a date and is removed as old.
    const std::set<std::string> old = {"Kelmet20261112.log", "Kelmet20250101.log", "Kelmet20240229.log"};
    for (const auto& name : kept) WriteFile(folder.file(name), "x");
    for (const auto& name : old) WriteFile(folder.file(name), "x");
    fs::create_directories(folder.path() / "Kelmet20000101.log");  // a folder is never removed
    // The count is of files removed: the three old logs, not the folder that carries a log's name.
    EXPECT_EQ(RemoveOldDailyLogs(folder.path().string(), "Kelmet", 30, "20261212"), 3);
    std::set<std::string> expected = kept;
    expected.insert("Kelmet20000101.log");
    EXPECT_EQ(Names(folder.path()), expected);
}

TEST(DailyLogsTest, NothingIsRemovedWithoutSensibleDays) {
    TempFolder folder;
    WriteFile(folder.file("Ostrel20000101.log"), "x");
    // Zero days, an empty today stamp and a missing folder each give 0 removed and no error, and
    // the old file survives all three calls.
    EXPECT_EQ(RemoveOldDailyLogs(folder.path().string(), "Ostrel", 0, "20261212"), 0);
    EXPECT_EQ(RemoveOldDailyLogs(folder.path().string(), "Ostrel", 30, ""), 0);  // the clock could not be read
    EXPECT_EQ(RemoveOldDailyLogs(folder.file("missing"), "Ostrel", 30, "20261212"), 0);
    EXPECT_TRUE(fs::exists(folder.file("Ostrel20000101.log")));
}

TEST(DailyLogsTest, TheDaysKeptComeFromTheEnvironmentWhenSensible) {
    const struct {
        const char* value;
        int days;
    } cases[] = {{nullptr, kDefaultLogKeepDays}, {"", kDefaultLogKeepDays}, {"7", 7}, {"0", 0},
                 {"-1", kDefaultLogKeepDays}, {"7d", kDefaultLogKeepDays}, {"many", kDefaultLogKeepDays}};
    for (const auto& c : cases) {
        // Overwrites or removes the variable so each case starts from exactly its own value.
        c.value ? ::setenv(kLogKeepDaysVariable, c.value, 1) : ::unsetenv(kLogKeepDaysVariable);
        // Only a plain non-negative number is taken; 0 stays 0, and with 0 days RemoveOldDailyLogs
        // removes nothing.
        EXPECT_EQ(LogKeepDays(), c.days) << (c.value ? c.value : "(unset)");
    }
    ::unsetenv(kLogKeepDaysVariable);
}

TEST(DailyLogsTest, ADayIsTakenAsPeopleWriteIt) {
    const struct {
        const char* text;
        std::optional<std::string> stamp;
    } cases[] = {
        {"2026-12-01", "20261201"}, {"20261201", "20261201"},  {"today", "20260301"},
        {"yesterday", "20260228"},  {"2024-02-29", "20240229"}, {"2026-02-29", std::nullopt},
        {"2026-1-01", std::nullopt}, {"2026/12/01", std::nullopt}, {"", std::nullopt},
        {"tomorrow", std::nullopt},
    };
    // Today is fixed at 20260301, so yesterday crosses into February of a non-leap year and gives
    // 20260228, while 2026-02-29 is rejected.
    for (const auto& c : cases) EXPECT_EQ(DateStampOf(c.text, "20260301"), c.stamp) << c.text;
}

TEST(DailyLogsTest, TheLogsOfADayRangeComeOldestFirst) {
    TempFolder folder;
    // Written out of date order, together with another program's log, a seven-digit name and one
    // dated after today.
    for (const char* name : {"Ostrel20261212.log", "Ostrel20261130.log", "Ostrel20261201.log", "Ostrel20261210.log",
                             "Kelmet20261205.log", "Ostrel20261213.log", "Ostrel2026120.log"})
        WriteFile(folder.file(name), "x");
    auto names = [&](const std::string& since) {
        std::vector<std::string> found;
        for (const std::string& path : DailyLogsSince(folder.path().string(), "Ostrel", since, "20261212"))
            found.push_back(fs::path(path).filename().string());
        return found;
    };
    // Since 20261201 the result is sorted by date, leaving out 20261130 before the range and
    // 20261213 after today.
    EXPECT_EQ(names("20261201"), (std::vector<std::string>{"Ostrel20261201.log", "Ostrel20261210.log", "Ostrel20261212.log"}));
    EXPECT_EQ(names("20261212"), (std::vector<std::string>{"Ostrel20261212.log"}));
    EXPECT_TRUE(names("20261213").empty());  // a day after today has nothing yet
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(DailyLogsSince(folder.file("missing"), "Ostrel", "20261201", "20261212").empty());
}

}  // namespace
}  // namespace ostrel::testing
