// Appending whole lines to the user's own files (the logs, the station's report): a line goes in
// whole or not at all, and nothing is appended through a link or into a file that is not the
// user's.

#include "common/LogFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "FileSizeLimit.h"
#include "TempFolder.h"

namespace ostrel::testing {
namespace {

TEST(AppendWhole, TheHeaderOnceThenEachLineWholeOrNothing) {
    TempFolder folder;
    const std::string path = folder.file("report.csv");
    std::string error;
    ASSERT_TRUE(AppendWhole(path, "head\n", "row 1\n", AppendedFileAccess::AsUmask, error)) << error;
    ASSERT_TRUE(AppendWhole(path, "head\n", "row 2\n", AppendedFileAccess::AsUmask, error)) << error;
    EXPECT_EQ(ReadFile(path), "head\nrow 1\nrow 2\n");

    {
        // Room for a few bytes more: the row is cut part-way by the file system.
        FileSizeLimit limit(std::filesystem::file_size(path) + 4);
        EXPECT_FALSE(AppendWhole(path, "head\n", "a row that does not fit\n", AppendedFileAccess::AsUmask, error));
    }
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(path), "head\nrow 1\nrow 2\n");  // no half row for the next to run into
    ASSERT_TRUE(AppendWhole(path, "head\n", "row 3\n", AppendedFileAccess::AsUmask, error)) << error;
    EXPECT_EQ(ReadFile(path), "head\nrow 1\nrow 2\nrow 3\n");
}

TEST(AppendWhole, ALogIsTheOwnersAloneAndALinkIsNotFollowed) {
    TempFolder folder;
    const std::string log = folder.file("Ostrel.log");
    std::string error;
    ASSERT_TRUE(AppendToLogFile(log, "line\n", error)) << error;
    EXPECT_EQ(std::filesystem::status(log).permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const std::string victim = folder.file("victim");
    WriteFile(victim, "untouched\n");
    const std::string link = folder.file("report.csv");
    std::filesystem::create_symlink(victim, link);
    EXPECT_FALSE(AppendWhole(link, "head\n", "row\n", AppendedFileAccess::AsUmask, error));
    EXPECT_FALSE(AppendToLogFile(link, "line\n", error));
    EXPECT_EQ(ReadFile(victim), "untouched\n");
}

}  // namespace
}  // namespace ostrel::testing
