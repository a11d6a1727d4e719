// The exception convention: what a guarded operation writes to the error log, where, and that it
// always returns.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <new>
#include <stdexcept>

#include "common/CommonUtils.h"
#include "common/LocalTimeText.h"
#include "common/TempFolder.h"

using namespace ostrel;
using namespace ostrel::testing;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class ErrorLog : public ::testing::Test {
protected:
    void TearDown() override { ErrorLogFileName.clear(); }
    TempFolder folder;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

}  // namespace

TEST_F(ErrorLog, GuardedFailuresAppendOneCrLfLineEachWithLabelClassAndMessage) {
    ErrorLogFileName = folder.file("ErrorLog.log");

    EXPECT_FALSE(RunGuarded("TAlarmButtonController.SendString",
                            [] { throw Exception("EInOutError", "I/O error 32"); }));
    EXPECT_FALSE(RunGuarded("TKelmetMainForm.ReadDataFromForm",
                            [] { throw std::out_of_range("line one\rline two"); }));

    const std::string text = ReadFile(ErrorLogFileName);
    ASSERT_THAT(text, EndsWith("\r\n"));
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 2u) << text;
    EXPECT_THAT(lines[0], EndsWith(": TAlarmButtonController.SendString. Exception EInOutError. "
                                   "Exception message: I/O error 32"));
    // A standard exception carries its readable class name; the message's control characters
    // (it may carry a button's text) are escaped, so the CR cannot rewrite the line on a terminal.
    EXPECT_THAT(lines[1], EndsWith(": TKelmetMainForm.ReadDataFromForm. Exception std::out_of_range. "
                                   "Exception message: line one\\x0dline two"));
    // The line starts with today's date as the user's locale writes it (the time follows).
    LocalTime today = LocalNow();
    today.calendar.tm_hour = today.calendar.tm_min = today.calendar.tm_sec = today.millisecond = 0;
    EXPECT_THAT(lines[0], StartsWith(UserLogDateTime(today) + " "));
}

TEST_F(ErrorLog, LibraryExceptionsAreLoggedWithoutTheirAbiNamespace) {
    ErrorLogFileName = folder.file("ErrorLog.log");
    RunGuarded("X.Y", [] { throw std::filesystem::filesystem_error("boom", std::error_code()); });
    RunGuarded("X.Y", [] { throw std::bad_alloc(); });
    const std::string text = ReadFile(ErrorLogFileName);
    EXPECT_THAT(text, HasSubstr("Exception std::filesystem::filesystem_error. Exception message: "));
    EXPECT_THAT(text, HasSubstr("Exception std::bad_alloc. Exception message: "));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("__cxx11")));
}

TEST_F(ErrorLog, CompletedBodyReportsTrueAndWritesNothing) {
    ErrorLogFileName = folder.file("ErrorLog.log");
    int runs = 0;
    EXPECT_TRUE(RunGuarded("X.Y", [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(std::filesystem::exists(ErrorLogFileName));
}

TEST_F(ErrorLog, ObjectsOutsideTheExceptionBasePassOn) {
    ErrorLogFileName = folder.file("ErrorLog.log");
    EXPECT_THROW(RunGuarded("X.Y", [] { throw 42; }), int);
    EXPECT_FALSE(std::filesystem::exists(ErrorLogFileName));
}

TEST_F(ErrorLog, WithoutANameLinesGoToErrLogTxtInTheCurrentDirectory) {
    ASSERT_TRUE(ErrorLogFileName.empty());
    {
        CurrentDirectory inFolder(folder.path());
        RunGuarded("CommonUtils.CreateRegister", [] { throw Exception("EOSError", "first"); });
        RunGuarded("CommonUtils.CreateRegister", [] { throw Exception("EOSError", "second"); });
    }
    const auto lines = Lines(ReadFile(folder.file("ErrLog.txt")));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], EndsWith("Exception message: first"));
    EXPECT_THAT(lines[1], EndsWith("Exception message: second"));
}

TEST_F(ErrorLog, AnUnwritableLogLosesTheLineAndTheOperationStillReturns) {
    // A path below a regular file cannot be created by anyone, root included.
    WriteFile(folder.file("plain-file"), "x");
    ErrorLogFileName = folder.file("plain-file/ErrorLog.log");
    EXPECT_FALSE(RunGuarded("X.Y", [] { throw Exception("EInOutError", "lost"); }));
    WriteErrorLog("EInOutError", "lost too", "X.Z");
    EXPECT_EQ(ReadFile(folder.file("plain-file")), "x");
}

TEST_F(ErrorLog, KeepsNoFileOpenBetweenLines) {
    // Another program may rotate the log between two lines: the next line starts a new file.
    ErrorLogFileName = folder.file("ErrorLog.log");
    WriteErrorLog("E", "one", "X.Y");
    std::filesystem::rename(ErrorLogFileName, folder.file("old.log"));
    WriteErrorLog("E", "two", "X.Y");
    EXPECT_EQ(Lines(ReadFile(folder.file("old.log"))).size(), 1u);
    EXPECT_THAT(ReadFile(ErrorLogFileName), HasSubstr("message: two"));
}
