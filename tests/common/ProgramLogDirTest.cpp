#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "common/CommonUtils.h"
#include "common/TempFolder.h"

using namespace ostrel;
using namespace ostrel::testing;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(ProgramLogDir, AWritableProgramFolderKeepsTheLogsBesideTheProgram) {
    TempFolder folder;
    const std::string dir = ProgramLogDir(folder.file("kelmet"));
    EXPECT_EQ(dir, folder.path().string() + "/");
    // The writability probe leaves nothing behind.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    // Started by a relative name from its own folder.
    const CurrentDirectory inFolder(folder.path());
    EXPECT_EQ(ProgramLogDir("./kelmet"), dir);
    EXPECT_EQ(ProgramLogDir("kelmet"), dir);
}

TEST(ProgramLogDir, AnUnwritableProgramFolderSendsTheLogsToTheUserStateFolder) {
    TempFolder folder;
    WriteFile(folder.file("plain-file"), "");
    // A program "inside" a regular file: a folder nobody can write to, root included.
    const std::string program = folder.file("plain-file/drosvel");

    {
        const ScopedEnv state("XDG_STATE_HOME", folder.file("state").c_str());
        EXPECT_EQ(ProgramLogDir(program), folder.file("state/ostrel") + "/");
        EXPECT_TRUE(std::filesystem::is_directory(folder.file("state/ostrel")));  // made on demand
    }
    {
        // Without XDG_STATE_HOME, or with a relative one, the default below HOME counts.
        const ScopedEnv home("HOME", folder.file("home").c_str());
        for (const char* state : {static_cast<const char*>(nullptr), "relative/state"}) {
            const ScopedEnv unset("XDG_STATE_HOME", state);
            EXPECT_EQ(ProgramLogDir(program), folder.file("home/.local/state/ostrel") + "/");
        }
    }
}

TEST(ProgramLogDir, TheFolderTheUserNamedComesFirstAndIsMade) {
    TempFolder folder;
    const ScopedEnv named(kLogDirVariable, folder.file("my logs/ostrel").c_str());
    EXPECT_EQ(ProgramLogDir(folder.file("kelmet")), folder.file("my logs/ostrel") + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("my logs/ostrel")));
    EXPECT_EQ(NamedLogDir(folder.file("other")), folder.file("other") + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("other")));
}

TEST(WithTrailingSeparator, AddsOneSeparatorOnlyWhereFileNamesCouldNotBeAppended) {
    EXPECT_EQ(WithTrailingSeparator(""), "");
    EXPECT_EQ(WithTrailingSeparator("logs"), "logs/");
    EXPECT_EQ(WithTrailingSeparator("/var/log/"), "/var/log/");
}
