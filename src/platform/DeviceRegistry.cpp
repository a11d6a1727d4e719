#include "platform/DeviceRegistry.h"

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
#include <fstream>
#include <limits>
#include <stdexcept>

namespace ostrel {

namespace {

constexpr std::size_t kMaxEntryFileBytes = 4096;  // an entry is three short lines
constexpr mode_t kRegistryDirMode = 0700;
constexpr mode_t kEntryFileMode = 0600;
constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

std::string envOr(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

[[noreturn]] void fail(const std::string& what, const std::string& path, int error) {
    throw std::runtime_error(what + " " + path + ": " + std::strerror(error));
}

// Makes the folder when it is missing; a folder that exists is taken as it is, except that the
// shared default under /tmp must be a real folder of this user (not someone else's, not a link).
void ensureDir(const std::string& dir, bool mustBeOurs) {
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT) fail("cannot reach the device registry", dir, errno);
        std::error_code ec;
        const auto parent = std::filesystem::path(dir).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (::mkdir(dir.c_str(), kRegistryDirMode) != 0 && errno != EEXIST)
            fail("cannot create the device registry", dir, errno);
        if (::lstat(dir.c_str(), &st) != 0) fail("cannot reach the device registry", dir, errno);
    }
    if (mustBeOurs && (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0))
        throw std::runtime_error("the device registry " + dir +
                                 " is not a private folder of this user; set OSTREL_DEVICE_DIR");
    if (!mustBeOurs && ::stat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        throw std::runtime_error("the device registry " + dir + " is not a folder");
}

// Values are single lines: a line break would make a second key.
std::string oneLine(std::string value) {
    std::replace_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return value;
}

std::string fileNameFor(const std::string& port) {
    std::string tail = port;
    for (char& c : tail)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    return "sim-" + std::to_string(::getpid()) + tail + kRegistryFileSuffix;
}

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

bool processRuns(long pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    // EPERM: it runs, as another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

bool isLive(const RegistryEntry& entry) {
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

std::string registryDir() {
    if (std::string dir = envOr("OSTREL_DEVICE_DIR"); !dir.empty()) {
        ensureDir(dir, false);
        return dir;
    }
    if (std::string runtime = envOr("XDG_RUNTIME_DIR"); !runtime.empty()) {
        const std::string dir = runtime + "/ostrel-devices";
        ensureDir(dir, false);
        return dir;
    }
    const std::string dir = "/tmp/ostrel-devices-" + std::to_string(::getuid());
    ensureDir(dir, true);
    return dir;
}

std::string writeEntry(const std::string& portName, const std::string& location) {
    return writeEntry(simulatedButtonEntry(portName, location), registryDir());
}

std::string writeEntry(const RegistryEntry& entry, const std::string& dir) {
    const std::string name = fileNameFor(entry.port);
    const std::string file = dir + "/" + name;
    // A temporary name without the suffix: readers skip it until the rename.
    const std::string temporary = dir + "/." + name + ".tmp";
    const std::string text = "port=" + oneLine(entry.port) + "\nfriendly=" + oneLine(entry.friendly) +
                             "\ninstance=" + oneLine(entry.instance) + "\npid=" + std::to_string(entry.pid) +
                             (entry.location.empty() ? std::string() : "\nlocation=" + oneLine(entry.location)) + "\n";

    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kEntryFileMode);
    if (fd < 0) fail("cannot write the device registry entry", temporary, errno);
    const bool written = writeAll(fd, text);
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        fail("cannot write the device registry entry", temporary, written ? errno : writeError);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        fail("cannot publish the device registry entry", file, renameError);
    }
    for (const RegistryEntry& old : readEntries(dir))
        if (old.pid != 0 && !processRuns(old.pid)) removeEntry(old.file);
    return file;
}

bool removeEntry(const std::string& file) { return ::unlink(file.c_str()) == 0 || errno == ENOENT; }

RegistryEntry readEntry(const std::string& file) {
    RegistryEntry entry;
    std::ifstream in(file, std::ios::binary);
    if (!in) return entry;
    std::string text(kMaxEntryFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxEntryFileBytes) return entry;  // not one of ours

    std::size_t start = 0;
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
    entry.file = file;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        entry.fileId = static_cast<std::uint64_t>(st.st_ino);
        entry.writtenNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNanosecondsPerSecond + st.st_mtim.tv_nsec;
    }
    return entry;
}

std::vector<RegistryEntry> readEntries(const std::string& dir) {
    std::vector<RegistryEntry> entries;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& path = it->path();
        const std::string name = path.filename().string();
        if (name.empty() || name.front() == '.' || path.extension() != kRegistryFileSuffix) continue;
        if (!it->is_regular_file(ec)) continue;
        RegistryEntry entry = readEntry(path.string());
        if (!entry.port.empty()) entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(),
              [](const RegistryEntry& a, const RegistryEntry& b) { return a.file < b.file; });
    return entries;
}

}  // namespace ostrel
