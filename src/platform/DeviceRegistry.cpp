/*
 * Manages the folder of simulated-button entries. It locates and creates the folder, and checks
 * through an open descriptor that it belongs to this user and that nobody else may enter it.
 * Entries are written under a dot-prefixed temporary name and renamed into place. They are read
 * back by openat on the same checked descriptor, with each file checked as well. After publishing,
 * writeEntry reads the folder again to remove entries whose process no longer runs. isLive lets
 * readers also drop entries whose port is gone.
 */
#include "platform/DeviceRegistry.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace ostrel {

namespace {

// The read buffer is one byte larger than this limit, so a file that grew past it after fstat
// still reads as too long and is refused.
constexpr std::size_t kMaxEntryFileBytes = 4096;  // an entry is three short lines
constexpr mode_t kRegistryDirMode = 0700;
constexpr mode_t kEntryFileMode = 0600;
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

// An unset variable and an empty one both give an empty string, so callers treat them alike.
std::string envOr(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The message reads "<what> <path>: <system reason>", for example "cannot create the device
// registry /x: Permission denied".
[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(error));
}

// The folder opened (never through a link at its name) and looked at through the descriptor, so
// that what is checked is what is read: a folder of this user that nobody else may enter. Anyone
// else's folder, or one that others may write, could hold entries that send a button's settings
// (its password among them) to a terminal of theirs. -1 with problem set when it is no such
// folder; -1 with problem empty when it does not exist.
int openCheckedFolder(const std::string& dir, std::string& problem) {
    problem.clear();
    // O_NOFOLLOW makes the open fail when the name itself is a symlink, and O_DIRECTORY makes it
    // fail for anything but a folder. Any error other than ENOENT is therefore reported as a
    // problem.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            problem = "the device registry " + dir + " cannot be opened as a folder (" + std::strerror(errno) +
                      "; a link is not followed)";
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = "the device registry " + dir + " cannot be read: " + std::strerror(errno);
    } else if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        char mode[8];
        // Eight bytes hold the four octal digits plus the terminator.
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        problem = "the device registry " + dir + " is not a private folder of this user (owner uid " +
                  std::to_string(st.st_uid) + ", mode " + mode + ")";
    }
    // Only the success path returns an open descriptor, which the caller must close. Every refusal
    // closes it here.
    if (problem.empty()) return fd;
    ::close(fd);
    return -1;
}

// Makes the folder (mode 0700) when it is missing, then checks it as every read does.
void ensureDir(const std::string& dir) {
    struct stat st {};
    // lstat counts a link at the name as existing, so no folder is made in its place and
    // openCheckedFolder then refuses it.
    if (::lstat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT) fail("cannot reach the device registry", dir, errno);
        std::error_code ec;
        const auto parent = std::filesystem::path(dir).parent_path();
        // Errors creating the parents are ignored here; they surface as mkdir failing just below.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        // EEXIST is accepted, since another process may create the folder between the lstat and
        // the mkdir.
        if (::mkdir(dir.c_str(), kRegistryDirMode) != 0 && errno != EEXIST)
            fail("cannot create the device registry", dir, errno);
    }
    std::string problem;
    const int fd = openCheckedFolder(dir, problem);
    if (fd < 0) {
        // The folder vanished between creation and the check, so this is reported as ENOENT.
        if (problem.empty()) fail("cannot reach the device registry", dir, ENOENT);
        throw std::runtime_error(problem);
    }
    ::close(fd);
}

// Reads the entry file name of the folder: a regular file of this user (never a link, a pipe or
// a device), at most kMaxEntryFileBytes.
RegistryEntry readEntryAt(int dirFd, const std::string& dir, const std::string& name) {
    RegistryEntry entry;
    // O_NONBLOCK keeps a FIFO under an entry name from blocking the open, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. A file that cannot be opened yields an entry
    // with an empty port, which readEntries skips.
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return entry;
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_size <= static_cast<off_t>(kMaxEntryFileBytes)) {
        text.resize(kMaxEntryFileBytes + 1);
        std::size_t got = 0;
        // Reads until end of file, an error, or a full buffer of kMaxEntryFileBytes + 1 bytes,
        // retrying on EINTR.
        for (;;) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
            if (got == text.size()) break;
        }
        text.resize(got);
    }
    ::close(fd);
    // An empty file, a refused file (text left empty), or one longer than the limit gives the
    // blank entry.
    if (text.empty() || text.size() > kMaxEntryFileBytes) return entry;  // not one of ours

    std::size_t start = 0;
    // Only the first '=' splits a line, so a value may itself contain '='. Lines without '=' and
    // unknown keys are ignored, and a repeated key keeps its last value.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        if (key == "port") entry.port = std::move(value);
        else if (key == "friendly") entry.friendly = std::move(value);
        else if (key == "instance") entry.instance = std::move(value);
        else if (key == "pid") entry.pid = std::strtol(value.c_str(), nullptr, 10);
        else if (key == "location") entry.location = std::move(value);
    }
    entry.file = dir + "/" + name;
    // fileId and writtenNs come from the same fstat as the checks above.
    entry.fileId = static_cast<std::uint64_t>(st.st_ino);
    // For example, an mtime of 5 s and 250 ns gives 5000000250.
    entry.writtenNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNanosecondsPerSecond + st.st_mtim.tv_nsec;
    return entry;
}

// Values are single lines: a line break would make a second key.
std::string oneLine(std::string value) {
    // Each CR or LF becomes a space, so "a\nb" is written as "a b".
    std::replace_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return value;
}

// Every non-alphanumeric character becomes '-'. For example, port /dev/pts/5 in process 1234 gives
// "sim-1234-dev-pts-5.device", so the same port in the same process always maps to the same file.
std::string fileNameFor(const std::string& port) {
    std::string tail = port;
    for (char& c : tail)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    return "sim-" + std::to_string(::getpid()) + tail + kRegistryFileSuffix;
}

// A zero-byte write counts as failure, so the loop cannot spin without progress.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Zero and negative values are refused before kill, which would otherwise treat them as process
// groups. Values beyond pid_t are refused rather than truncated to some other pid. Signal 0 only
// probes for the process.
bool processRuns(long pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    // EPERM: it runs, as another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

bool isLive(const RegistryEntry& entry) {
    // pid 0 skips the process check, so such an entry is live whenever its port path exists.
    if (entry.pid != 0 && !processRuns(entry.pid)) return false;
    struct stat st {};
    return !entry.port.empty() && ::stat(entry.port.c_str(), &st) == 0;
}

std::string DefaultSimulatedLocation() { return "sim-" + std::to_string(::getpid()); }

RegistryEntry simulatedButtonEntry(const std::string& portName, const std::string& location) {
    RegistryEntry entry;
    entry.port = portName;
    entry.friendly = "Ostrel simulated button (" + portName + ")";
    entry.instance = kOstrelInstancePath;
    entry.pid = static_cast<long>(::getpid());
    entry.location = location.empty() ? DefaultSimulatedLocation() : location;
    return entry;
}

// ensureDir runs on every call, so each call may create the folder and throws whenever it is
// refused.
std::string registryDir() {
    // A folder the user named is held to the same rules: what it lists decides where a button's
    // settings go.
    std::string dir = envOr("OSTREL_DEVICE_DIR");
    if (dir.empty()) {
        const std::string runtime = envOr("XDG_RUNTIME_DIR");
        // The /tmp fallback carries the uid so that different users get different folder names.
        dir = !runtime.empty() ? runtime + "/ostrel-devices" : "/tmp/ostrel-devices-" + std::to_string(::getuid());
    }
    ensureDir(dir);
    return dir;
}

void makeRegistryDir(const std::string& dir) { ensureDir(dir); }

// Empty both when the folder is fine and when it is missing; a caller that needs to tell these
// apart must look for the folder itself.
std::string registryDirProblem(const std::string& dir) {
    std::string problem;
    const int fd = openCheckedFolder(dir, problem);
    if (fd >= 0) ::close(fd);
    return problem;
}

std::string writeEntry(const std::string& portName, const std::string& location) {
    // registryDir() may throw before anything is written.
    return writeEntry(simulatedButtonEntry(portName, location), registryDir());
}

std::string writeEntry(const RegistryEntry& entry, const std::string& dir) {
    const std::string name = fileNameFor(entry.port);
    const std::string file = dir + "/" + name;
    // A temporary name without the suffix: readers skip it until the rename.
    const std::string temporary = dir + "/." + name + ".tmp";
    // pid is always written, and the location line only when it is non-empty.
    const std::string text = "port=" + oneLine(entry.port) + "\nfriendly=" + oneLine(entry.friendly) +
                             "\ninstance=" + oneLine(entry.instance) + "\npid=" + std::to_string(entry.pid) +
                             (entry.location.empty() ? std::string() : "\nlocation=" + oneLine(entry.location)) + "\n";

    // O_NOFOLLOW refuses a link at the temporary name, and O_TRUNC discards a leftover from an
    // earlier failed attempt.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kEntryFileMode);
    if (fd < 0) fail("cannot write the device registry entry", temporary, errno);
    const bool written = writeAll(fd, text);
    // errno is saved right after the write, because close may overwrite it.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        fail("cannot write the device registry entry", temporary, written ? errno : writeError);
    }
    // rename replaces an existing entry of the same name in one step, so readers see either the
    // old file or the new one, never a mix.
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        fail("cannot publish the device registry entry", file, renameError);
    }
    // The sweep follows the publish. This process's own entry survives because its pid runs, and
    // entries with pid 0 are never swept.
    for (const RegistryEntry& old : readEntries(dir))
        if (old.pid != 0 && !processRuns(old.pid)) removeEntry(old.file);
    return file;
}

// ENOENT counts as success, so removing the same entry twice returns true both times.
bool removeEntry(const std::string& file) { return ::unlink(file.c_str()) == 0 || errno == ENOENT; }

RegistryEntry readEntry(const std::string& file) {
    const std::filesystem::path path(file);
    const std::string dir = path.parent_path().string();
    std::string problem;
    // A bare file name is looked up in the current folder.
    const int dirFd = openCheckedFolder(dir.empty() ? "." : dir, problem);
    if (dirFd < 0) return {};
    RegistryEntry entry = readEntryAt(dirFd, dir, path.filename().string());
    ::close(dirFd);
    return entry;
}

std::vector<RegistryEntry> readEntries(const std::string& dir) {
    std::vector<RegistryEntry> entries;
    std::string problem;
    const int dirFd = openCheckedFolder(dir, problem);
    if (dirFd < 0) return entries;
    // The listing comes from the checked descriptor (a copy, which closedir closes).
    const int listFd = ::dup(dirFd);
    DIR* listing = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    // If fdopendir fails, its copy is closed here, the loop below is skipped and the list stays
    // empty.
    if (listing == nullptr && listFd >= 0) ::close(listFd);
    while (listing != nullptr) {
        const dirent* item = ::readdir(listing);
        if (item == nullptr) break;
        const std::string name = item->d_name;
        if (name.empty() || name.front() == '.' || std::filesystem::path(name).extension() != kRegistryFileSuffix)
            continue;
        RegistryEntry entry = readEntryAt(dirFd, dir, name);
        if (!entry.port.empty()) entries.push_back(std::move(entry));
    }
    if (listing != nullptr) ::closedir(listing);
    ::close(dirFd);
    // readdir's order is not fixed, so sorting by file path gives the same order on every call.
    std::sort(entries.begin(), entries.end(),
              [](const RegistryEntry& a, const RegistryEntry& b) { return a.file < b.file; });
    return entries;
}

}  // namespace ostrel
