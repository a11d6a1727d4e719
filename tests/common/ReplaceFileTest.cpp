// Replacing a file: regular files whole (through links to them, keeping their permissions, new
// ones readable by their owner only), pipes written in place, and nothing left behind on failure;
// what another user planted (played for real by the nobody account) is refused.

#include "common/ReplaceFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <set>
#include <string>

#include "TempFolder.h"
#include "common/OtherUser.h"

namespace fs = std::filesystem;

namespace ostrel::testing {
namespace {

// The umask decides what a file made "as the umask allows" gets; pin it for the test.
class UmaskScope {
public:
    // umask returns the mask it replaces, so keeping that value here and handing it back in the
    // destructor restores the process-wide mask when the scope ends.
    explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous_); }

private:
    mode_t previous_;
};

// The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
// bits, so a regular file and a pipe compare alike; stat follows links, so a link reports its
// target's mode, and a failed stat records a failure and yields 0 from the zeroed struct.
mode_t PermissionsOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Only the entries directly in the folder are listed, as a sorted set, so comparing sets taken
// before and after a call catches any stray or leftover file, whatever the directory order.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Under umask 022, the expected 0644 is 0666 with the group and other write bits removed, while
// the default call is expected to give 0600 whatever the umask.
TEST(ReplaceFileTest, NewFilesAreTheOwnersOnlyUnlessAskedOtherwise) {
    TempFolder folder;
    UmaskScope umask(022);
    const std::string settings = folder.file("base.tkconf");
    const std::string other = folder.file("notes.txt");
    // An empty string means success; a failure comes back as text, checked by its start in the
    // tests below.
    EXPECT_EQ(ReplaceFileContents(settings, "KEYTM=9\n"), "");
    EXPECT_EQ(ReplaceFileContents(other, "x", NewFileAccess::AsUmask), "");
    EXPECT_EQ(ReadFile(settings), "KEYTM=9\n");
    EXPECT_EQ(PermissionsOf(settings), 0600u);
    EXPECT_EQ(PermissionsOf(other), 0644u);
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"base.tkconf", "notes.txt"})) << "no temporary file stays";
}

TEST(ReplaceFileTest, AReplacedFileKeepsItsPermissions) {
    TempFolder folder;
    UmaskScope umask(022);
    // The same path is reused each round: WriteFile truncates it and chmod sets the mode anew, so
    // every round starts from a known mode that the replacement must carry over.
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
        const std::string path = folder.file("kept.tkconf");
        WriteFile(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        EXPECT_EQ(ReplaceFileContents(path, "new", NewFileAccess::AsUmask), "");
        EXPECT_EQ(ReadFile(path), "new");
        EXPECT_EQ(PermissionsOf(path), mode) << std::oct << mode;
    }
}

TEST(ReplaceFileTest, ALinkStaysALinkAndItsTargetIsReplaced) {
    TempFolder folder;
    fs::create_directories(folder.path() / "real");
    const std::string target = folder.file("real/base.tkconf");
    WriteFile(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    // A relative link, resolved from the link's folder rather than the current one, and a link to it.
    fs::create_symlink("real/base.tkconf", folder.path() / "link.tkconf");
    // This link is absolute and points at the relative one, so reaching the file takes two hops.
    fs::create_symlink(folder.path() / "link.tkconf", folder.path() / "link2.tkconf");
    EXPECT_EQ(ReplaceFileContents(folder.file("link2.tkconf"), "new"), "");
    EXPECT_TRUE(fs::is_symlink(folder.path() / "link.tkconf"));
    EXPECT_TRUE(fs::is_symlink(folder.path() / "link2.tkconf"));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(PermissionsOf(target), 0600u);
    // Only the target is left in its folder, so no other file remains there after the write.
    EXPECT_EQ(Names(folder.path() / "real"), std::set<std::string>{"base.tkconf"});

    // A link to a file not written yet makes that file.
    fs::create_symlink("real/later.tkconf", folder.path() / "later-link.tkconf");
    // The link dangles: its target does not exist yet, so this write creates the file through it
    // and leaves the link in place.
    EXPECT_EQ(ReplaceFileContents(folder.file("later-link.tkconf"), "first"), "");
    EXPECT_TRUE(fs::is_symlink(folder.path() / "later-link.tkconf"));
    EXPECT_EQ(ReadFile(folder.file("real/later.tkconf")), "first");
}

TEST(ReplaceFileTest, APipeIsWrittenInPlaceAndStaysAPipe) {
    TempFolder folder;
    const std::string fifo = folder.file("settings.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("settings.fifo", folder.path() / "fifo-link");
    // The pipe is written both directly and through a relative link to it.
    for (const std::string& path : {fifo, folder.file("fifo-link")}) {
        // Opening a pipe for writing waits for its reader, as a shell's redirection does.
        auto reader = std::async(std::launch::async, [&] { return ReadFile(fifo); });
        EXPECT_EQ(ReplaceFileContents(path, "KEYTM=9\n"), "");
        EXPECT_EQ(reader.get(), "KEYTM=9\n");
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
    // Had the pipe been swapped for a regular file or a temporary been left, this set would
    // differ.
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"settings.fifo", "fifo-link"}));
}

TEST(ReplaceFileTest, APipeReachedThroughADescriptorLinkIsWrittenInPlace) {
    // What a shell's >(...) hands over: /dev/fd/N, a link to "pipe:[inode]", which names no file.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The path goes through the write end's descriptor entry under /proc, so no named file exists
    // to replace.
    const std::string path = "/proc/self/fd/" + std::to_string(ends[1]);
    EXPECT_EQ(ReplaceFileProblem(path), "");
    EXPECT_EQ(ReplaceFileContents(path, "KEYTM=9\n"), "");
    ::close(ends[1]);
    char buffer[64] = {};
    const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
    ::close(ends[0]);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "KEYTM=9\n");
}

TEST(ReplaceFileTest, WhatCannotBeReplacedIsReportedAndLeftAsItWas) {
    TempFolder folder;
    fs::create_directories(folder.path() / "a-folder");
    fs::create_symlink("loop-b", folder.path() / "loop-a");
    fs::create_symlink("loop-a", folder.path() / "loop-b");
    // Each case pairs a path that cannot be written with how its error must begin: a folder, a
    // file under a missing folder, and a loop of two links.
    const struct {
        std::string path;
        std::string errorStart;
    } cases[] = {
        {folder.file("a-folder"), "cannot replace "},
        {folder.file("missing-folder/base.tkconf"), "cannot create "},
        {folder.file("loop-a"), "cannot replace "},
    };
    const std::set<std::string> before = Names(folder.path());
    for (const auto& c : cases) {
        const std::string error = ReplaceFileContents(c.path, "content");
        // rfind with position 0 only tries a match at the start, so it returns 0 exactly when the
        // error begins with the expected text and npos otherwise.
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << c.path << ": " << error;
    }
    EXPECT_TRUE(fs::is_directory(folder.path() / "a-folder"));
    EXPECT_TRUE(fs::is_empty(folder.path() / "a-folder"));
    // An unchanged listing shows no temporary file survived any of the failures.
    EXPECT_EQ(Names(folder.path()), before);
}

TEST(ReplaceFileTest, WhatWouldFailIsFoundWithoutWritingAnything) {
    TempFolder folder;
    fs::create_directories(folder.path() / "a-folder");
    WriteFile(folder.file("plain"), "x");
    WriteFile(folder.file("old.tkconf"), "old");
    ASSERT_EQ(::mkfifo(folder.file("settings.fifo").c_str(), 0600), 0);
    fs::create_symlink("old.tkconf", folder.path() / "link.tkconf");
    fs::create_symlink("a-folder/later.tkconf", folder.path() / "dangling.tkconf");
    fs::create_symlink("missing-folder/later.tkconf", folder.path() / "nowhere.tkconf");
    fs::create_symlink("loop-b", folder.path() / "loop-a");
    fs::create_symlink("loop-a", folder.path() / "loop-b");
    // Besides the failing cases, the list holds paths that must pass the check: a new name, an
    // existing file, a pipe, a link, and a dangling link into an existing folder; a dangling link
    // into a missing folder must fail like a missing folder does.
    const struct {
        std::string path;
        std::string problem;  // the start of it; empty: none
    } cases[] = {
        {folder.file("new.tkconf"), ""},
        {folder.file("old.tkconf"), ""},
        {folder.file("settings.fifo"), ""},  // looked at, not opened: no reader needed
        {folder.file("link.tkconf"), ""},
        {folder.file("dangling.tkconf"), ""},
        {folder.file("a-folder"), "cannot replace "},
        {folder.file("missing-folder/base.tkconf"), "cannot create "},
        {folder.file("nowhere.tkconf"), "cannot create "},
        {folder.file("plain/base.tkconf"), "cannot replace "},  // a file where a folder should be
        {folder.file("loop-a"), "cannot replace "},
    };
    const std::set<std::string> before = Names(folder.path());
    for (const auto& c : cases) {
        const std::string problem = ReplaceFileProblem(c.path);
        if (c.problem.empty())
            EXPECT_EQ(problem, "") << c.path;
        else
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.path << ": " << problem;
        // What it says ahead is what the write would meet.
        if (!c.problem.empty()) {
            EXPECT_NE(ReplaceFileContents(c.path, "content"), "") << c.path;
        }
    }
    EXPECT_NE(ReplaceFileProblem(folder.file("missing-folder/base.tkconf")).find("does not exist"), std::string::npos);
    // NewFileFolderProblem takes the folder itself, not a file in it: an existing folder passes
    // and a regular file is refused.
    EXPECT_EQ(NewFileFolderProblem(folder.file("a-folder")), "");
    EXPECT_NE(NewFileFolderProblem(folder.file("plain")).find("is not a folder"), std::string::npos);
    EXPECT_EQ(Names(folder.path()), before);
}

TEST(ReplaceFileTest, AFolderThatCannotBeWrittenKeepsTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    TempFolder folder;
    const std::string path = folder.file("base.tkconf");
    WriteFile(path, "old");
    // With mode 0500 the folder loses its write bit while the file inside keeps its own, so the
    // expected "cannot create" with unchanged content shows the new content needs a new entry in
    // the folder.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0500), 0);
    const std::string problem = ReplaceFileProblem(path);
    const std::string error = ReplaceFileContents(path, "new");
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_NE(problem.find("takes no new file"), std::string::npos) << problem;
    EXPECT_EQ(error.rfind("cannot create ", 0), 0u) << error;
    EXPECT_EQ(ReadFile(path), "old");
}

uid_t OwnerOf(const std::string& path) {
    struct stat info {};
    // lstat is used, so a link reports its own owner rather than its target's.
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_uid;
}

// A folder like /tmp (sticky, everyone may write) beside a victim's settings file holding a
// password; the other user plants a link to it, a pipe and a file of his under the names the
// victim (root) then writes to.
TEST(ReplaceFileTest, WhatAnotherUserPlantedInASharedFolderIsRefused) {
    if (!CanPlayOtherUser()) GTEST_SKIP() << kOtherUserSkipText;
    TempFolder folder;
    // 0755 lets the other user pass through the test folder to reach shared, while the victim file
    // stays 0600.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const std::string victim = folder.file("victim.tkconf");
    WriteFile(victim, "GPRSP=old-password\n");
    ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
    const fs::path shared = folder.path() / "shared";
    fs::create_directories(shared);
    // 01777 lets every user create entries while the sticky bit stops them removing or renaming
    // each other's.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string s = shared.string();
    // The other user plants a link to the victim file, a pipe anyone may write, a file anyone may
    // write, and a link to that pipe, all under names the test then writes to.
    ASSERT_TRUE(RunAsOtherUser("ln -s " + victim + " " + s + "/link.tkconf && mkfifo -m 666 " + s +
                               "/pipe.tkconf && echo planted > " + s + "/file.tkconf && chmod 666 " + s +
                               "/file.tkconf && ln -s " + s + "/pipe.tkconf " + s + "/link-to-pipe.tkconf"));
    const struct {
        std::string name;
        std::string errorStart;
    } cases[] = {
        {"link.tkconf", "cannot replace "},
        {"pipe.tkconf", "cannot write "},
        {"file.tkconf", "cannot replace "},
        {"link-to-pipe.tkconf", "cannot replace "},
    };
    for (const auto& c : cases) {
        const std::string path = (shared / c.name).string();
        const std::string problem = ReplaceFileProblem(path);
        const std::string error = ReplaceFileContents(path, "GPRSP=new-password\n");
        EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find("another user"), std::string::npos) << c.name << ": " << error;
        // Equal texts show the check ahead of time meets exactly what the write meets.
        EXPECT_EQ(problem, error) << c.name;
        // Each planted entry still belongs to the other user, so none was replaced or removed.
        EXPECT_EQ(OwnerOf(path), static_cast<uid_t>(OtherUserId())) << c.name;
    }
    EXPECT_EQ(ReadFile(victim), "GPRSP=old-password\n");
    EXPECT_EQ(ReadFile((shared / "file.tkconf").string()), "planted\n");
    EXPECT_TRUE(fs::is_fifo(shared / "pipe.tkconf"));
    EXPECT_EQ(Names(shared), (std::set<std::string>{"link.tkconf", "pipe.tkconf", "file.tkconf", "link-to-pipe.tkconf"}));

    // The writer's own link in the same folder is his choice, and followed.
    fs::create_symlink(victim, shared / "mine.tkconf");
    EXPECT_EQ(ReplaceFileContents((shared / "mine.tkconf").string(), "GPRSP=new-password\n"), "");
    EXPECT_EQ(ReadFile(victim), "GPRSP=new-password\n");
}

// In the other user's own folder his link is not followed either, and his file is replaced by one
// of the writer's that he cannot read: nothing is handed over to him.
TEST(ReplaceFileTest, AnotherUsersFileBecomesTheWritersAndHisLinksAreNotFollowed) {
    if (!CanPlayOtherUser()) GTEST_SKIP() << kOtherUserSkipText;
    TempFolder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    const std::string victim = folder.file("victim.tkconf");
    WriteFile(victim, "GPRSP=old-password\n");
    const fs::path his = folder.path() / "his";
    fs::create_directories(his);
    // Passing -1 as the group leaves it unchanged; only the owner of the folder becomes the other
    // user.
    ASSERT_EQ(::chown(his.c_str(), static_cast<uid_t>(OtherUserId()), static_cast<gid_t>(-1)), 0);
    const std::string h = his.string();
    ASSERT_TRUE(RunAsOtherUser("ln -s " + victim + " " + h + "/link.tkconf && echo his > " + h +
                               "/out.tkconf && chmod 644 " + h + "/out.tkconf"));

    const std::string linkError = ReplaceFileContents(h + "/link.tkconf", "GPRSP=new-password\n");
    EXPECT_NE(linkError.find("is a link of another user"), std::string::npos) << linkError;
    EXPECT_EQ(ReadFile(victim), "GPRSP=old-password\n");

    EXPECT_EQ(ReplaceFileContents(h + "/out.tkconf", "GPRSP=new-password\n"), "");
    EXPECT_EQ(ReadFile(h + "/out.tkconf"), "GPRSP=new-password\n");
    // Owner 0 is root's uid: the other user's file is replaced by one owned by the writer, here
    // root.
    EXPECT_EQ(OwnerOf(h + "/out.tkconf"), 0u);
    EXPECT_EQ(PermissionsOf(h + "/out.tkconf"), 0600u);
    // RunAsOtherUser returns false because the cat fails: he cannot read the 0600 file of the
    // writer.
    EXPECT_FALSE(RunAsOtherUser("cat " + h + "/out.tkconf > /dev/null 2>&1"));
}

TEST(ReplaceFileTest, AFileOfOwnSecretsBecomesTheOwnersOnly) {
    TempFolder folder;
    const std::string path = folder.file("state");
    WriteFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // Unlike the AsUmask case above, which keeps an existing file's mode, AlwaysOwnerOnly narrows
    // the existing 0644 file to 0600.
    EXPECT_EQ(ReplaceFileContents(path, "GPRSP=x\n", NewFileAccess::AlwaysOwnerOnly), "");
    EXPECT_EQ(PermissionsOf(path), 0600u);
}

}  // namespace
}  // namespace ostrel::testing
