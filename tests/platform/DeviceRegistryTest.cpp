/*
 * Tests the file-based device registry: entries are written as .device files into a folder, read
 * back with checks and removed. The folder comes from OSTREL_DEVICE_DIR, otherwise from
 * ostrel-devices under XDG_RUNTIME_DIR, and it must be a private folder of the current user. Each
 * test works in its own TempDir, and tests that set environment variables unset them before they
 * end, so later tests see the default lookup. Whether an entry is live depends on its process id
 * and on its port existing, and readEntries leaves out entries that are not live.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/OtherUser.h"
#include "platform/DeviceRegistry.h"

using namespace ostrel;
namespace fs = std::filesystem;

namespace {

// A fresh folder of its own per test (ctest runs tests in parallel).
struct TempDir {
    std::string path;
    TempDir() {
        // OSTREL_TEST_TMP, when set, moves the scratch root; otherwise /tmp is used, and the root
        // is created first in case it does not exist yet.
        const char* base = std::getenv("OSTREL_TEST_TMP");
        fs::create_directories(base ? base : "/tmp");
        std::string pattern = std::string(base ? base : "/tmp") + "/registry-XXXXXX";
        // mkdtemp fills in the XXXXXX of the pattern in place and creates the directory with mode
        // 0700, so each test gets a folder name of its own.
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing inside a destructor.
        fs::remove_all(path, ec);
    }
};

// The temporary ofstream is flushed and closed at the end of the full expression, so the file is
// complete before the next statement reads it.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

TEST(DeviceRegistry, WrittenEntryIsReadBackWholeAndRemoved) {
    TempDir dir;
    // writeEntry returns the full path of the file it wrote; the same path is used below to
    // compare and to remove the entry.
    const std::string file = writeEntry(simulatedButtonEntry("/dev/pts/5", "hub-1.2"), dir.path);
    EXPECT_EQ(fs::path(file).extension(), ".device");
    EXPECT_EQ(fs::path(file).parent_path(), fs::path(dir.path));

    const auto entries = readEntries(dir.path);
    ASSERT_EQ(entries.size(), 1u);  // no temporary file left behind either
    EXPECT_EQ(entries[0].port, "/dev/pts/5");
    EXPECT_EQ(entries[0].friendly, "Ostrel simulated button (/dev/pts/5)");
    EXPECT_EQ(entries[0].instance, "USB\\Vid_ffff&Pid_0005\\OSTREL");
    EXPECT_EQ(entries[0].location, "hub-1.2");
    EXPECT_EQ(entries[0].file, file);
    EXPECT_EQ(simulatedButtonEntry("/dev/pts/5").location, DefaultSimulatedLocation());  // one per simulator
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    EXPECT_TRUE(removeEntry(file));
    EXPECT_TRUE(readEntries(dir.path).empty());
    EXPECT_TRUE(removeEntry(file));  // already gone counts as removed
}

TEST(DeviceRegistry, ReadingSkipsWhatIsNotAnEntry) {
    TempDir dir;
    // CRLF line ends and an unknown key are tolerated: this file still counts, with friendly read
    // as x.
    writeFile(dir.path + "/b.device", "friendly=x\r\nport=/dev/pts/7\r\nunknown=1\r\n");
    writeFile(dir.path + "/a.device", "port=/dev/pts/3");  // no final line break
    // A file without a port line is not an entry.
    writeFile(dir.path + "/noport.device", "friendly=Ostrel simulated button ()\n");
    // A hidden temporary name and a different extension are not read, even though both hold a
    // valid port line.
    writeFile(dir.path + "/.half.device.tmp", "port=/dev/pts/9\n");
    writeFile(dir.path + "/other.txt", "port=/dev/pts/9\n");
    // Ten thousand extra bytes after a valid port line are enough for this file to be skipped.
    writeFile(dir.path + "/huge.device", "port=/dev/pts/9\n" + std::string(10000, '#'));
    // Binary content with NUL bytes and an empty key gives no entry.
    writeFile(dir.path + "/binary.device", std::string("\0\0\xff=\n", 5));
    // A directory with the .device suffix is skipped.
    fs::create_directory(dir.path + "/folder.device");

    const auto entries = readEntries(dir.path);
    // Of all these names only a.device and b.device count, and a.device comes first although it
    // was written second.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].port, "/dev/pts/3");
    EXPECT_EQ(entries[1].port, "/dev/pts/7");
    EXPECT_EQ(entries[1].friendly, "x");
    // A folder that does not exist reads as empty instead of throwing.
    EXPECT_TRUE(readEntries(dir.path + "/missing").empty());
}

TEST(DeviceRegistry, LineBreaksInValuesCannotForgeKeys) {
    TempDir dir;
    RegistryEntry entry = simulatedButtonEntry("/dev/pts/1");
    // The read-back port stays /dev/pts/1, so the line break in friendly cannot add a second port
    // key to the written file.
    entry.friendly = "name\nport=/dev/sda";
    writeEntry(entry, dir.path);
    const auto entries = readEntries(dir.path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].port, "/dev/pts/1");
}

TEST(DeviceRegistry, WritingIntoAMissingOrUnwritableFolderThrowsWithThePath) {
    TempDir dir;
    // writeEntry does not create a missing folder; the write throws.
    EXPECT_THROW(writeEntry(simulatedButtonEntry("/dev/pts/1"), dir.path + "/missing"), std::runtime_error);
    // A regular file standing where the folder should be makes the write fail too.
    writeFile(dir.path + "/plain", "");
    try {
        writeEntry(simulatedButtonEntry("/dev/pts/1"), dir.path + "/plain");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message has to name the folder path, so the failing location can be found from the
        // error alone.
        EXPECT_NE(std::string(e.what()).find(dir.path + "/plain"), std::string::npos) << e.what();
    }
}

TEST(DeviceRegistry, FolderComesFromTheEnvironmentAndIsCreatedPrivate) {
    TempDir dir;
    const std::string own = dir.path + "/own/registry";
    ::setenv("OSTREL_DEVICE_DIR", own.c_str(), 1);
    // registryDir creates the named folder, including its missing parent own, and gives it mode
    // 0700, as the stat below checks.
    EXPECT_EQ(registryDir(), own);
    struct stat st {};
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The one-argument writeEntry writes into registryDir, so the file lands in the folder named
    // by the environment.
    const std::string file = writeEntry("/dev/pts/4");
    EXPECT_EQ(fs::path(file).parent_path(), fs::path(own));

    ::unsetenv("OSTREL_DEVICE_DIR");
    ::setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
    // Without OSTREL_DEVICE_DIR the folder is ostrel-devices under XDG_RUNTIME_DIR, and it is
    // created on the first lookup.
    EXPECT_EQ(registryDir(), dir.path + "/ostrel-devices");
    EXPECT_TRUE(fs::is_directory(dir.path + "/ostrel-devices"));

    writeFile(dir.path + "/file", "");
    ::setenv("OSTREL_DEVICE_DIR", (dir.path + "/file").c_str(), 1);
    // A path that names an existing regular file cannot serve as the folder, so the lookup throws
    // instead of falling back.
    EXPECT_THROW(registryDir(), std::runtime_error);
    ::unsetenv("OSTREL_DEVICE_DIR");
}

namespace {
// Forks a child that exits at once and reaps it, so the returned pid belongs to no running
// process, at least until the system reuses it.
long deadProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}
}  // namespace

TEST(DeviceRegistry, EntryOfADeadProcessOrAVanishedPortIsNotLiveAndIsClearedAway) {
    struct Case {
        const char* name;
        long pid;
        std::string port;
        bool live;
    };
    const long dead = deadProcessId();
    // In these cases an entry is live with a running pid or a pid of 0 and an existing port; a
    // reaped pid, a missing port, an empty port or a negative pid each make it not live.
    for (const Case& c : {Case{"running, port present", static_cast<long>(::getpid()), "/dev/null", true},
                          Case{"pid not known, port present", 0, "/dev/null", true},
                          Case{"process gone", dead, "/dev/null", false},
                          Case{"port gone", static_cast<long>(::getpid()), "/dev/pts/999999", false},
                          Case{"no port", static_cast<long>(::getpid()), "", false},
                          Case{"nonsense pid", -1, "/dev/null", false}}) {
        RegistryEntry entry = simulatedButtonEntry(c.port);
        entry.pid = c.pid;
        EXPECT_EQ(isLive(entry), c.live) << c.name;
    }

    TempDir dir;
    RegistryEntry stale = simulatedButtonEntry("/dev/pts/8");
    stale.pid = dead;
    // The stale entry carries the reaped pid, so the following read leaves it out and keeps only
    // the entry with this process's pid.
    writeEntry(stale, dir.path);
    writeEntry(simulatedButtonEntry("/dev/pts/9"), dir.path);
    const auto entries = readEntries(dir.path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].port, "/dev/pts/9");
    EXPECT_EQ(entries[0].pid, static_cast<long>(::getpid()));
}

// Whatever names the folder (the environment, the runtime folder, the /tmp fallback), it must be a
// folder of this user that nobody else may enter, and no link; entries must be regular files of
// this user. Each read checks it, not only the first.
TEST(DeviceRegistry, OnlyAPrivateFolderOfThisUserAndItsOwnFilesAreRead) {
    TempDir dir;
    const std::string good = dir.path + "/good";
    // makeRegistryDir creates the folder in the form the checks accept, unlike open below, which
    // is left at mode 0755.
    makeRegistryDir(good);
    writeEntry(simulatedButtonEntry("/dev/pts/7"), good);
    fs::create_directories(dir.path + "/open");
    ::chmod((dir.path + "/open").c_str(), 0755);
    // The link must be refused even though its target, good, passes every check.
    fs::create_directory_symlink(good, dir.path + "/link");
    writeFile(dir.path + "/file", "");
    const struct {
        const char* name;
        const char* problem;  // a part of it; empty: none
    } cases[] = {
        {"good", ""},
        {"open", "not a private folder of this user"},
        {"link", "a link is not followed"},
        {"file", "cannot be opened as a folder"},
        {"missing", ""},
    };
    // For each failing case, the problem text must contain the expected phrase, reading must give
    // no entries, and naming the path in OSTREL_DEVICE_DIR must make registryDir throw.
    for (const auto& c : cases) {
        const std::string path = dir.path + "/" + c.name;
        const std::string problem = registryDirProblem(path);
        // An empty expected problem means the folder passes; a folder that does not exist passes
        // as well.
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "") << c.name;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
            EXPECT_TRUE(readEntries(path).empty()) << c.name;
            ::setenv("OSTREL_DEVICE_DIR", path.c_str(), 1);
            EXPECT_THROW(registryDir(), std::runtime_error) << c.name;
            ::unsetenv("OSTREL_DEVICE_DIR");
        }
    }
    // The good folder still reads its one entry after the failing cases.
    EXPECT_EQ(readEntries(good).size(), 1u);

    // The runtime folder's registry is held to the same rules as the /tmp fallback.
    fs::create_directories(dir.path + "/runtime/ostrel-devices");
    ::chmod((dir.path + "/runtime/ostrel-devices").c_str(), 0777);
    ::setenv("XDG_RUNTIME_DIR", (dir.path + "/runtime").c_str(), 1);
    EXPECT_THROW(registryDir(), std::runtime_error);
    ::unsetenv("XDG_RUNTIME_DIR");

    // A link or a pipe among the entries is no entry; nor is a file once the folder opens up.
    fs::create_symlink(dir.path + "/elsewhere.device", good + "/link.device");
    // The link was created dangling and only now gets a target with a valid port line, yet it
    // still yields no entry.
    writeFile(dir.path + "/elsewhere.device", "port=/dev/pts/8\n");
    // Opening a FIFO for reading would wait for a writer; the read finishing with one entry shows
    // the pipe is passed over.
    ASSERT_EQ(::mkfifo((good + "/pipe.device").c_str(), 0600), 0);
    ASSERT_EQ(readEntries(good).size(), 1u);
    // Reading the link directly is refused too, giving an entry with an empty port.
    EXPECT_EQ(readEntry(good + "/link.device").port, "");
    ::chmod(good.c_str(), 0770);
    // With the folder opened to its group it is no longer private, so the same valid file is not
    // read anymore.
    EXPECT_TRUE(readEntries(good).empty());
}

TEST(DeviceRegistry, AnotherUsersFolderOrEntryIsNotRead) {
    // The test needs a second account to create files as; it is skipped where the helper cannot
    // act as one.
    if (!ostrel::testing::CanPlayOtherUser()) GTEST_SKIP() << ostrel::testing::kOtherUserSkipText;
    TempDir dir;
    ::chmod(dir.path.c_str(), 01777);
    // The scratch folder was made sticky and world-writable, so the other user can create his own
    // folder inside it.
    const std::string his = dir.path + "/his";
    // The other user creates a private folder holding one valid-looking entry.
    ASSERT_TRUE(ostrel::testing::RunAsOtherUser("mkdir -m 700 " + his + " && echo port=/dev/null > " + his + "/a.device"));
    // The problem text names the foreign owner's uid.
    EXPECT_NE(registryDirProblem(his).find("owner uid " + std::to_string(ostrel::testing::OtherUserId())),
              std::string::npos) << registryDirProblem(his);
    EXPECT_TRUE(readEntries(his).empty());
    // His file in a folder of ours (placed there by root's hand, say) is no entry either.
    const std::string own = dir.path + "/own";
    makeRegistryDir(own);
    fs::copy_file(his + "/a.device", own + "/a.device");
    // Handing the copied file to the other user leaves a folder of ours holding a foreign file,
    // which must not be read.
    ASSERT_EQ(::chown((own + "/a.device").c_str(), static_cast<uid_t>(ostrel::testing::OtherUserId()), static_cast<gid_t>(-1)), 0);
    EXPECT_TRUE(readEntries(own).empty());
}
