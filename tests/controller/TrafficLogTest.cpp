/*
 * Checks the traffic-log helpers. One formats a line with local time to the millisecond and a
 * direction tag. Another appends lines ended with CR LF to a file it creates when missing, and
 * names the failing path in its error. A third masks the value after a GPRSP= name. On non-Windows
 * systems, the append is also checked to refuse a symlink, a FIFO and a file owned by another
 * user.
 */
#include "controller/TrafficLog.h"

#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "controller/ControllerRig.h"

#ifndef _WIN32
#include <sys/stat.h>

#include "common/OtherUser.h"
#endif

namespace ostrel::testing {
namespace {

std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute, int second,
                                                int millis) {
    // tm_year counts from 1900 and tm_mon from 0; tm_isdst = -1 lets mktime choose daylight
    // saving, so the time point matches the local wall clock that the line prints.
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(millis);
}

TEST(TrafficLog, LinesCarryLocalTimeToTheMillisecondAndTheDirection) {
    struct Case {
        std::chrono::system_clock::time_point when;
        TrafficDirection direction;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {LocalTime(2026, 3, 7, 9, 5, 2, 7), TrafficDirection::Sent, "loader", "2026-03-07 09:05:02.007 OUT: loader"},
        {LocalTime(2026, 12, 31, 23, 59, 59, 999), TrafficDirection::Received, "ERROR",
         "2026-12-31 23:59:59.999 IN:  ERROR"},
        {LocalTime(2026, 1, 1, 0, 0, 0, 0), TrafficDirection::Received, "DEBUG :: x", "2026-01-01 00:00:00.000 IN:  DEBUG :: x"},
    };
    // "IN:" is followed by two spaces so that received texts start in the same column as sent ones
    // after "OUT:".
    for (const auto& c : cases) EXPECT_EQ(TrafficLogLine(c.when, c.direction, c.text), c.line);
}

TEST(TrafficLog, LinesAreAppendedWithCrLfAndAMissingFileIsCreated) {
    const auto path = TestFolder() / "Drosvel20260307.log";
    std::string error;
    ASSERT_TRUE(AppendTrafficLogLine(path.string(), "first", error)) << error;
    ASSERT_TRUE(AppendTrafficLogLine(path.string(), "second", error)) << error;
    // Each line, the last included, ends in CR LF, so a later append starts on a new line.
    EXPECT_EQ(ReadFile(path), "first\r\nsecond\r\n");
}

TEST(TrafficLog, AnUnwritablePathGivesTheReason) {
    const auto folder = TestFolder();
    std::string error;
    // A missing parent folder is not created; the append fails, and its error must name that
    // folder.
    EXPECT_FALSE(AppendTrafficLogLine((folder / "no-such-folder" / "x.log").string(), "line", error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
}

TEST(TrafficLog, SecretValuesAreMaskedWhateverTheCaseAndTheRestStays) {
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"GPRSP=pass", "GPRSP=***"},
        {"gprsp=pass word", "gprsp=***"},
        {"GPRSP=", "GPRSP=***"},
        {"GPRSP?", "GPRSP?"},
        {"GPRSU=user", "GPRSU=user"},
        {"XGPRSP=1", "XGPRSP=1"},  // another name that ends alike
        {"DEBUG :: GPRSP=pass\r\nOK", "DEBUG :: GPRSP=***\r\nOK"},
    };
    // The value after GPRSP= is replaced up to the line end in any letter case, even when empty. A
    // query with "?" is left as it is. A longer name that only ends in GPRSP is left as well.
    for (const auto& c : cases) EXPECT_EQ(MaskSecretValues(c.text), c.masked) << c.text;
}

#ifndef _WIN32
// A log name where another user put a link, a pipe or a file of his takes no line.
TEST(TrafficLog, ALogNameThatIsNoFileOfThisUserIsRefused) {
    const auto folder = TestFolder();
    std::filesystem::create_symlink(folder / "elsewhere.log", folder / "link.log");
    ASSERT_EQ(::mkfifo((folder / "pipe.log").c_str(), 0666), 0);
    for (const char* name : {"link.log", "pipe.log"}) {
        std::string error;
        EXPECT_FALSE(AppendTrafficLogLine((folder / name).string(), "GPRSP=***", error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere.log"));
    // The owner check needs a second account, so without one the test stops here.
    if (!CanPlayOtherUser()) GTEST_SKIP() << kOtherUserSkipText;
    // Sticky and world-writable, so the other user can create a file in the folder but not remove
    // this user's files.
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    ASSERT_TRUE(RunAsOtherUser("touch " + (folder / "his.log").string() + " && chmod 666 " + (folder / "his.log").string()));
    std::string error;
    // The file is writable by all but owned by someone else, so the append must refuse it and
    // leave it empty.
    EXPECT_FALSE(AppendTrafficLogLine((folder / "his.log").string(), "OUT: verhw?", error));
    EXPECT_NE(error.find("not a file of this user"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(folder / "his.log"), "");
}
#endif

}  // namespace
}  // namespace ostrel::testing
