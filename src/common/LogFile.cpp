#include "common/LogFile.h"

#include <filesystem>

#include "common/FilePath.h"

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace ostrel {

#ifdef _WIN32

// Who may read a new file is decided by the folder's access rights on Windows.
bool AppendToLogFile(const std::string& path, std::string_view bytes, std::string& error) {
    std::ofstream out(FilePath(path), std::ios::out | std::ios::app | std::ios::binary);
    if (out)
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out.flush())
        return true;
    error = "cannot write " + path;
    return false;
}

bool MakeLogFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(FilePath(folder), ignored);
    return std::filesystem::is_directory(FilePath(folder), ignored);
}

#else

namespace {
constexpr mode_t kLogFileMode = 0600;
constexpr mode_t kLogFolderMode = 0700;
constexpr mode_t kOthersBits = 077;
}  // namespace

bool AppendToLogFile(const std::string& path, std::string_view bytes, std::string& error) {
    // O_NONBLOCK: a pipe at the name would otherwise wait for a reader before it is refused.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                          kLogFileMode);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok)
        error = "cannot open " + path + ": " + std::strerror(errno);
    else if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        error = "cannot open " + path + ": it is not a log file of this user";
        ok = false;
    } else if ((info.st_mode & kOthersBits) != 0) {
        ::fchmod(fd, info.st_mode & ~kOthersBits & 07777);  // written by an older version
    }
    while (ok && !bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::close(fd) != 0 && ok) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

bool MakeLogFolder(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path path(folder);
    if (std::filesystem::is_directory(path, error))
        return true;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    if (::mkdir(folder.c_str(), kLogFolderMode) != 0 && errno != EEXIST)
        return false;
    return std::filesystem::is_directory(path, error);
}

#endif

}  // namespace ostrel
