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

// An installed program's folder is shared (/usr/bin): even writable, as root's is, it takes no log.
TEST(ProgramLogDir, TheLogsGoToTheUsersStateFolderEvenBesideAWritableProgram) {
    TempFolder folder;
    const ScopedEnv state("XDG_STATE_HOME", folder.file("state").c_str());
    EXPECT_EQ(ProgramLogDir(folder.file("kelmet")), folder.file("state/ostrel") + "/");
    EXPECT_EQ(ProgramLogDir("kelmet"), folder.file("state/ostrel") + "/");
    EXPECT_EQ(std::filesystem::status(folder.file("state/ostrel")).permissions(), std::filesystem::perms::owner_all);
    // One made by an older version, readable by everyone, is narrowed.
    std::filesystem::permissions(folder.file("state/ostrel"), std::filesystem::perms(0755));
    ProgramLogDir("kelmet");
    EXPECT_EQ(std::filesystem::status(folder.file("state/ostrel")).permissions(), std::filesystem::perms::owner_all);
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
    EXPECT_EQ(std::filesystem::status(folder.file("my logs/ostrel")).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(NamedLogDir(folder.file("other")), folder.file("other") + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("other")));
}

TEST(WithTrailingSeparator, AddsOneSeparatorOnlyWhereFileNamesCouldNotBeAppended) {
    EXPECT_EQ(WithTrailingSeparator(""), "");
    EXPECT_EQ(WithTrailingSeparator("logs"), "logs/");
    EXPECT_EQ(WithTrailingSeparator("/var/log/"), "/var/log/");
}
