/*
 * Appends whole blocks to log and report files and makes the log folder, in one Windows and one
 * POSIX form each. On POSIX the open refuses a link at the name, and fstat on the open descriptor
 * checks that it is a regular file of the effective user. A failed append is cut back to the size
 * found before it: ftruncate on POSIX, resize_file on Windows. AppendToLogFile is AppendWhole with
 * no header and owner-only access.
 */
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
bool AppendWhole(const std::string& path, std::string_view headerWhenEmpty, std::string_view bytes,
                 AppendedFileAccess, std::string& error) {
    std::error_code ec;
    // A missing file, or a size that cannot be read, counts as 0, so the header is written.
    const std::uintmax_t before = std::filesystem::exists(FilePath(path), ec) ? std::filesystem::file_size(FilePath(path), ec) : 0;
    {
        std::ofstream out(FilePath(path), std::ios::out | std::ios::app | std::ios::binary);
        if (!out) {
            error = "cannot open " + path;
            return false;
        }
        // The header goes in only when the file was empty before this call.
        if (before == 0)
            out.write(headerWhenEmpty.data(), static_cast<std::streamsize>(headerWhenEmpty.size()));
        if (out)
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // flush returns the stream, which tests true only when every write before it went through.
        if (out.flush())
            return true;
    }
    // The stream is closed by now. An error from the resize stays in ec and is not reported.
    std::filesystem::resize_file(FilePath(path), before, ec);  // no half line left behind
    error = "cannot write " + path;
    return false;
}

bool MakeLogFolder(const std::string& folder) {
    std::error_code ignored;
    // Errors are ignored here because is_directory decides the result; an existing folder also
    // gives true.
    std::filesystem::create_directories(FilePath(folder), ignored);
    return std::filesystem::is_directory(FilePath(folder), ignored);
}

#else

namespace {
constexpr mode_t kLogFileMode = 0600;
constexpr mode_t kLogFolderMode = 0700;
constexpr mode_t kSharedFileMode = 0666;  // as the umask allows
constexpr mode_t kOthersBits = 077;

// write may take fewer bytes than asked, so the rest is sent again. EINTR is retried, and a write
// of 0 is given ENOSPC so that strerror has a reason to show.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool AppendWhole(const std::string& path, std::string_view headerWhenEmpty, std::string_view bytes,
                 AppendedFileAccess access, std::string& error) {
    const bool ownerOnly = access == AppendedFileAccess::OwnerOnly;
    // O_NONBLOCK: a pipe at the name would otherwise wait for a reader before it is refused.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC,
                          ownerOnly ? kLogFileMode : kSharedFileMode);
    // O_NOFOLLOW fails the open on a link at the last name. The mode applies only when the file is
    // created, and the umask still narrows it.
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // fstat looks at the object that was opened, not at the name, so what was checked is what gets
    // written.
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok)
        error = "cannot open " + path + ": " + std::strerror(errno);
    else if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        error = "cannot open " + path + ": it is not a file of this user";
        ok = false;
    } else if (ownerOnly && (info.st_mode & kOthersBits) != 0) {
        ::fchmod(fd, info.st_mode & ~kOthersBits & 07777);  // written by an older version
    }
    // When the header fails, && skips the bytes. A header is written only when st_size was 0.
    if (ok && !((info.st_size == 0 ? WriteAll(fd, headerWhenEmpty) : true) && WriteAll(fd, bytes))) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ok = false;
        // Only this writer appends to the file at a time for its own lines, so the size it found
        // is where its lines began.
        if (::ftruncate(fd, info.st_size) != 0) error += " (and a part of the line stays in it)";
    }
    // A failed close is reported only when nothing failed before, so the first reason is kept.
    if (::close(fd) != 0 && ok) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

bool MakeLogFolder(const std::string& folder) {
    std::error_code error;
    const std::filesystem::path path(folder);
    // An existing folder is kept with the mode it has.
    if (std::filesystem::is_directory(path, error))
        return true;
    // The folders above are made with the default mode; only the last one gets 0700, narrowed
    // further by the umask.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    // EEXIST is accepted because the folder may appear between the check and the mkdir; the check
    // that follows decides.
    if (::mkdir(folder.c_str(), kLogFolderMode) != 0 && errno != EEXIST)
        return false;
    return std::filesystem::is_directory(path, error);
}

#endif

bool AppendToLogFile(const std::string& path, std::string_view bytes, std::string& error) {
    // An empty header: a log gets no first line of its own.
    return AppendWhole(path, {}, bytes, AppendedFileAccess::OwnerOnly, error);
}

}  // namespace ostrel
