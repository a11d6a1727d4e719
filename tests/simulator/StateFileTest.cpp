/*
 * Runs loadState and saveState on real files in a folder made for each test. A missing file loads
 * as the defaults with exists false. A saved store reads back equal to what was saved, and a
 * partial file keeps the defaults for every key it leaves out. A bad file gives an error naming
 * the line or the key, and the file is left byte for byte as it was. SetUp wipes and recreates the
 * folder before each test, so one test's files never reach another.
 */
#include "simulator/StateFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "simulator/ButtonSettings.h"

namespace ostrel::sim {
namespace {

class StateFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("OSTREL_TEST_TMP");
        // OSTREL_TEST_TMP picks the base folder, with /tmp when it is unset; the test's own name
        // is the subfolder, so no two tests share one.
        dir_ = std::filesystem::path(base ? base : "/tmp") /
               ("state-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    // Binary mode keeps "\r\n" as written, so the partial-file case really feeds CR LF to
    // loadState.
    void write(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir_;
};

TEST_F(StateFileTest, MissingFileMeansDefaultsAndSavedSettingsComeBack) {
    const std::string file = path("button.txt");
    StateLoad first = loadState(file);
    EXPECT_FALSE(first.exists);
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.settings, defaultSettings());

    ButtonSettings s;
    ASSERT_TRUE(s.assign("APNN1", "corp"));
    // 4294967295 is the largest 32-bit unsigned value, so the round trip is checked at the top of
    // the range.
    ASSERT_TRUE(s.assign("ATEST2", "4294967295"));
    // Assigned values reach stored() only through save(); without it the file would hold the
    // defaults.
    s.save();
    ASSERT_EQ(saveState(file, s.stored()), "");
    // After a successful save no file with the .tmp suffix may be left behind.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
    const StateLoad again = loadState(file);
    EXPECT_TRUE(again.exists);
    EXPECT_EQ(again.error, "");
    EXPECT_EQ(again.settings, s.stored());
}

TEST_F(StateFileTest, PartialFileKeepsDefaultsForTheRest) {
    const std::string file = path("partial.txt");
    // Only KEYTM and MODE are set, with a blank line and mixed line ends between them, so APNN1
    // must come from the defaults.
    write(file, "KEYTM=5\r\n\nMODE=GC\n");
    const StateLoad load = loadState(file);
    ASSERT_EQ(load.error, "");
    EXPECT_EQ(load.settings.number(*FindParam("KEYTM")), 5u);
    EXPECT_EQ(load.settings.text(*FindParam("MODE")), "GC");
    EXPECT_EQ(load.settings.text(*FindParam("APNN1")), "internet");
}

TEST_F(StateFileTest, BadFilesAreRefusedWithTheLineAndLeftAlone) {
    struct Case { const char* text; const char* mentions; };
    // Each case names what the error must mention: the line number for a line without '=' or for
    // raw bytes, and the key for an unknown name or an out-of-range value such as KEYTM=300.
    const Case cases[] = {
        {"KEYTM=5\nnonsense\n", "line 2"},
        {"NOPE=1\n", "NOPE"},
        {"KEYTM=300\n", "KEYTM"},
        {"\x01\x02\x03\x04", "line 1"},
    };
    for (const Case& c : cases) {
        const std::string file = path("bad.txt");
        write(file, c.text);
        const StateLoad load = loadState(file);
        EXPECT_NE(load.error.find(c.mentions), std::string::npos) << load.error;
        // Loading a bad file never rewrites it.
        EXPECT_EQ(read(file), c.text);
    }
    // 200000 newlines make a file that is refused for its size alone, even though every line in it
    // is blank.
    write(path("huge.txt"), std::string(200000, '\n'));
    EXPECT_NE(loadState(path("huge.txt")).error, "");
    EXPECT_NE(loadState(dir_.string()).error, "");  // a folder is no state file
}

TEST_F(StateFileTest, SavingIntoAMissingFolderSaysSo) {
    EXPECT_NE(saveState(path("no/such/folder/x.txt"), defaultSettings()), "");
}

#ifndef _WIN32  // permission bits and links are the POSIX side's
// The state holds the GPRS password: the file is the owner's alone, also when it was readable by
// others before, and a file left under the old fixed temporary name is neither used nor touched.
TEST_F(StateFileTest, TheStateIsTheOwnersAloneAndTakesNoFixedTemporaryName) {
    const std::string file = path("button.txt");
    write(file, "GPRSP=old\n");
    std::filesystem::permissions(file, std::filesystem::perms(0644));
    // The symlink at the .tmp name points at a missing target, so a save that wrote through that
    // name would create "elsewhere".
    std::filesystem::create_symlink(path("elsewhere"), file + ".tmp");
    ASSERT_EQ(saveState(file, defaultSettings()), "");
    // Exactly owner read and write, although the file was 0644 before the save.
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(std::filesystem::is_symlink(file + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(path("elsewhere")));
    EXPECT_EQ(loadState(file).settings, defaultSettings());
}
#endif

}  // namespace
}  // namespace ostrel::sim
