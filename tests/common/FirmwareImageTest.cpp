/*
 * Tests reading a firmware image and comparing its version. It reads the text after the first
 * VERSW= marker with trailing blanks cut, and the file length. A file that cannot be read gives an
 * empty or zero result plus one error log line. Of the two version checks, the hardware match
 * compares fields 1 and 2 as text, and the release order compares fields 3 and 4 as unsigned byte
 * strings.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

#include "common/CommonUtils.h"
#include "common/FirmwareImage.h"
#include "common/TempFolder.h"

using namespace ostrel;
using namespace ostrel::testing;
using namespace std::string_literals;
using ::testing::HasSubstr;

namespace {

class FirmwareImage : public ::testing::Test {
protected:
    // Points the shared error log into this test's folder so the checks see only lines this test
    // wrote.
    void SetUp() override { ErrorLogFileName = folder.file("ErrorLog.log"); }
    // Clears the name again so it does not outlive the folder.
    void TearDown() override { ErrorLogFileName.clear(); }
    std::string Log() const { return ReadFile(ErrorLogFileName); }
    // Every call rewrites the same Base.bin, so only the latest image exists when it is read.
    std::string Image(const std::string& bytes) const {
        const std::string path = folder.file("Base.bin");
        WriteFile(path, bytes);
        return path;
    }

    TempFolder folder;
};

}  // namespace

TEST_F(FirmwareImage, VersionIsTheTextAfterTheFirstMarkerWithoutTrailingBlanks) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"\x01\x02VERSW=2.1.5.7\r\n\0\xff"s, "2.1.5.7"},
        {"VERSW=2.1.5.7-b \t"s, "2.1.5.7-b"},                    // trailing blanks and controls go
        {"VERSW= 2.1.5.7"s, " 2.1.5.7"},                          // leading ones stay
        {"Error: VERSW=1.1.1.1 expected\0VERSW=2.1.5.7\0"s, "1.1.1.1 expected"},  // first wins
        {"VERSW=2.1.5.7\xd0\xb9\0"s, "2.1.5.7\xd0\xb9"},          // bytes above 127 are not blanks
        {"image ends with VERSW="s, ""},
        {"VERSW=\0002.1.5.7"s, ""},
        {"versw=2.1.5.7\0"s, ""},
        {""s, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSoftFileVersion(Image(c.bytes)), c.expected) << c.bytes;
    // The overload with an out-parameter replaces the old value rather than appending to it.
    std::string out = "stale";
    GetSoftFileVersion(Image("VERSW=3.3.3.3"), out);
    EXPECT_EQ(out, "3.3.3.3");
    EXPECT_FALSE(std::filesystem::exists(ErrorLogFileName));
}

TEST_F(FirmwareImage, AnImageThatCannotBeReadGivesEmptyAndOneLogLine) {
    EXPECT_EQ(GetSoftFileVersion(folder.file("missing.bin")), "");
    EXPECT_THAT(Log(), HasSubstr(": GetSoftFileVersion. Exception EInOutError. Exception message: "));
    EXPECT_EQ(GetSoftFileVersion(folder.path().string()), "");  // a folder
    const std::string log = Log();
    // A missing file and a folder add one line each, two in all.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST_F(FirmwareImage, LengthOfTheFileOrZero) {
    EXPECT_EQ(GetSoftFileLength(Image("")), 0);
    EXPECT_FALSE(std::filesystem::exists(ErrorLogFileName));  // empty is no failure
    EXPECT_EQ(GetSoftFileLength(Image(std::string(300'000, '\0'))), 300'000);

    // Zero alone cannot tell an empty image from an unreadable one; only the log line does.
    EXPECT_EQ(GetSoftFileLength(folder.file("missing.bin")), 0);
    EXPECT_THAT(Log(), HasSubstr(": GetSoftFileLength. Exception EInOutError."));
    EXPECT_EQ(GetSoftFileLength(folder.path().string()), 0);
    const std::string log = Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
}

TEST(CheckHardVersion, ComparesFieldsOneAndTwoAsText) {
    struct Case {
        const char* hard;
        const char* soft;
        bool fits;
    };
    const Case cases[] = {
        {"2.1", "2.1.7.3", true},
        {"2.1.9.9", "2.1.7.3-rc", true},  // fields 3 and beyond play no part
        {"2.10", "2.1.7.3", false},
        {"2.1", "2.2.7.3", false},
        {"02.1", "2.1.7.3", false},       // text, not numbers
        {"2-a.1", "2-a.1.0.0", true},     // a "-" in fields 1 and 2 is just a character
        {"2-a.1", "2.1.0.0", false},
        {"", "", true},                   // both keys are "."
        {"", "2.1.0.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckHardVersion(c.hard, c.soft), c.fits) << c.hard << " / " << c.soft;
}

// The key is fields 3 and 4, with any '-' and what follows dropped, compared byte by byte. Against
// 3.9, the key 3.10 differs first at 1 against 9, so the reference counts as newer. An empty
// version is checked before an empty reference.
TEST(CheckSoftVersion, ComparesReleasesAsByteStrings) {
    struct Case {
        const char* version;
        const char* reference;
        int result;
    };
    const Case cases[] = {
        {"2.1.3.10", "2.1.3.9", kReferenceIsNewer},   // "3.10" sorts before "3.9"
        {"2.1.3.9", "2.1.3.90", kReferenceIsNewer},
        {"2.1.3.9", "2.1.3.10", kReferenceIsOlder},
        {"2.1.3.4", "2.1.3.5", kReferenceIsNewer},
        {"2.1.4.0", "2.1.3.9", kReferenceIsOlder},
        {"2.1.3.4", "9.9.3.4", kSameRelease},          // fields 1 and 2 play no part
        {"2.1.3.4-b", "2.1.3.4", kSameRelease},        // the suffix is ignored...
        {"2.1.3.4", "2.1.3.4-b", kSameRelease},        // ...on either side
        {"2.1.3-x.4", "2.1.3.7", kReferenceIsNewer},   // a "-" in field 3 cuts the key to "3"
        {"2.1", "2.1.3.4", kReferenceIsNewer},         // key "." sorts below any digit
        {"2.1.3.\xe9", "2.1.3.9", kReferenceIsOlder},  // bytes compare unsigned
        {"", "2.1.3.4", kVersionUnknown},
        {"", "", kVersionUnknown},                     // an unknown version comes first
        {"2.1.3.4", "", kReferenceUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckSoftVersion(c.version, c.reference), c.result) << c.version << " / " << c.reference;
}
