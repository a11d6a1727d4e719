// The program files' version marker: finding it in a file, and that the linker kept it in ours.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/CommonUtils.h"
#include "common/TempFolder.h"
#include "common/VersionMarker.h"
#include "common/ThisProgram.h"

using namespace ostrel;
using namespace ostrel::testing;
using namespace std::string_literals;

namespace {

class FileVersion : public ::testing::Test {
protected:
    void SetUp() override { ErrorLogFileName = folder.file("ErrorLog.log"); }
    void TearDown() override { ErrorLogFileName.clear(); }
    bool Logged() const { return std::filesystem::exists(ErrorLogFileName); }

    TempFolder folder;
    // Taken from the library: this test program holds the marker too, and a second spelled-out
    // copy here would be found in it first.
    const std::string marker{FileVersionMarkerPrefix()};
};

}  // namespace

TEST_F(FileVersion, ThisProgramCarriesTheProjectVersion) {
    EXPECT_EQ(ProgramVersion(), OSTREL_EXPECTED_VERSION);
    EXPECT_EQ(GetFileVersion(ostrel::testing::ThisProgramPath()), GetShortVersion(OSTREL_EXPECTED_VERSION));
    // --version prints what the caption shows.
    EXPECT_EQ(ProgramShortVersion(), GetFileVersion(ostrel::testing::ThisProgramPath()));
    EXPECT_FALSE(Logged());
}

TEST_F(FileVersion, ShortVersionOfTheTextAfterTheFirstMarker) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"\x7f" "ELF..." + marker + "2.1.0.20\0more"s, "2.1.20"},
        {marker + "3.4.5.6\0"s + marker + "9.9.9.9\0"s, "3.4.6"},  // first marker wins
        {"text " + marker + "1.0.0.7", "1.0.7"},                   // no NUL after the version
        {"x" + marker + "2.1\0"s, "2.1."},                         // fewer fields
        {"x" + marker, ".."},                                      // marker at the very end
        {"ostrel-fileversion=2.1.0.20\0"s, ""},                    // lower case is no marker
        {"no marker at all", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string path = folder.file("program");
        WriteFile(path, c.bytes);
        EXPECT_EQ(GetFileVersion(path), c.expected) << c.bytes;
    }
    EXPECT_FALSE(Logged());
}

TEST_F(FileVersion, NothingToReadGivesEmptyWithoutALogLine) {
    EXPECT_EQ(GetFileVersion(""), "");
    EXPECT_EQ(GetFileVersion(folder.file("missing")), "");
    EXPECT_EQ(GetFileVersion(folder.path().string()), "");  // a folder
    EXPECT_FALSE(Logged());
}

TEST_F(FileVersion, AReadErrorIsLoggedAndGivesEmpty) {
    // A regular file whose first read fails (the process's own memory at address 0).
    EXPECT_EQ(GetFileVersion("/proc/self/mem"), "");
    EXPECT_NE(ReadFile(ErrorLogFileName).find(": CommonUtils.GetFileVersion. Exception EInOutError."),
              std::string::npos);
}
