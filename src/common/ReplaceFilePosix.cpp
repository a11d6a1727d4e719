// The POSIX side of ReplaceFileContents: links followed by hand (so that the replacement lands on
// the file the link names), special files written in place, and the temporary file synced before
// the rename and the folder after it.

#if !defined(_WIN32)

#include "common/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace ostrel {

namespace {

// The same limit as the kernel's for one path lookup.
constexpr int kMaxLinkHops = 40;
constexpr mode_t kOwnerOnlyMode = 0600;
constexpr mode_t kEveryoneMode = 0666;  // then narrowed by the umask
constexpr mode_t kPermissionBits = 07777;

std::string ErrnoText() { return std::strerror(errno); }

// The path with every link at its end followed; the result may not exist yet (a link to a file
// still to be written). Empty with an error text when the links go round in a circle.
std::string FollowLinks(const std::string& path, std::string& error) {
    fs::path current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current.string();
        std::error_code ec;
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) {
            error = "cannot replace " + path + ": " + ec.message();
            return {};
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    error = "cannot replace " + path + ": " + std::strerror(ELOOP);
    return {};
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A pipe, a terminal or a device takes the bytes as they come; it is never renamed over.
std::string WriteInPlace(const std::string& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return "cannot create " + path + ": " + ErrnoText();
    const bool ok = WriteAll(fd, content);
    const std::string error = ok ? std::string() : "cannot write " + path + ": " + ErrnoText();
    ::close(fd);
    return error;
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The folder's own entry is synced so that the rename itself survives a power loss. Some file
// systems cannot sync a folder; the file's content is safe by then anyway.
void SyncFolderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A pipe, terminal or device the path leads to, however: also through a link that only the kernel
// can follow, such as /dev/fd/63 of a shell's >(...), whose target "pipe:[N]" names no file.
bool IsSpecialFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

}  // namespace

std::string ReplaceFileContents(const std::string& path, std::string_view content, NewFileAccess access) {
    if (IsSpecialFile(path))
        return WriteInPlace(path, content);
    std::string error;
    const std::string target = FollowLinks(path, error);
    if (target.empty())
        return error;

    std::optional<struct stat> existing;
    if (struct stat info {}; ::stat(target.c_str(), &info) == 0)
        existing = info;
    else if (errno != ENOENT)
        return "cannot replace " + path + ": " + ErrnoText();
    if (existing && S_ISDIR(existing->st_mode))
        return "cannot replace " + path + ": " + std::strerror(EISDIR);
    if (existing && !S_ISREG(existing->st_mode))
        return WriteInPlace(target, content);

    // Beside the target, so that the rename cannot cross file systems; mkstemp makes it 0600, so
    // nobody else can read it while it is being filled.
    const fs::path targetPath(target);
    std::string temporary = (targetPath.parent_path() / ("." + targetPath.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return "cannot create " + temporary + ": " + ErrnoText();
    auto fail = [&](const std::string& text) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return text;
    };

    mode_t mode = kOwnerOnlyMode;
    if (existing) {
        mode = existing->st_mode & kPermissionBits;
        // Root writing a user's file leaves it the user's; anybody else cannot give a file away,
        // and the file is then the writer's, as with any editor.
        if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd, existing->st_uid, existing->st_gid);
        }
    } else if (access == NewFileAccess::AsUmask) {
        mode = kEveryoneMode & ~CurrentUmask();
    }
    if (::fchmod(fd, mode) != 0)
        return fail("cannot create " + temporary + ": " + ErrnoText());
    if (!WriteAll(fd, content) || ::fsync(fd) != 0)
        return fail("cannot write " + temporary + ": " + ErrnoText());
    if (::close(fd) != 0) {
        const std::string text = "cannot write " + temporary + ": " + ErrnoText();
        ::unlink(temporary.c_str());
        return text;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string text = "cannot replace " + path + ": " + ErrnoText();
        ::unlink(temporary.c_str());
        return text;
    }
    SyncFolderOf(target);
    return {};
}

std::string ReplaceFileProblem(const std::string& path) {
    if (IsSpecialFile(path))
        return ::access(path.c_str(), W_OK) == 0 ? std::string() : "cannot write " + path + ": " + ErrnoText();
    std::string error;
    const std::string target = FollowLinks(path, error);
    if (target.empty())
        return error;
    if (struct stat info {}; ::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return "cannot replace " + path + ": " + std::strerror(EISDIR);
        // A pipe or a device is written in place: it alone has to take the bytes.
        if (!S_ISREG(info.st_mode))
            return ::access(target.c_str(), W_OK) == 0 ? std::string() : "cannot write " + path + ": " + ErrnoText();
    } else if (errno != ENOENT) {
        return "cannot replace " + path + ": " + ErrnoText();
    }
    // A regular file, or one to come: the temporary file is made in its folder.
    const fs::path folder = fs::path(target).parent_path();
    const std::string problem = NewFileFolderProblem(folder.empty() ? "." : folder.string());
    return problem.empty() ? problem : "cannot create " + path + ": " + problem;
}

std::string NewFileFolderProblem(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return errno == ENOENT ? "the folder " + folder + " does not exist" : folder + ": " + ErrnoText();
    if (!S_ISDIR(info.st_mode))
        return folder + " is not a folder";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder " + folder + " takes no new file (" + ErrnoText() + ")";
    return {};
}

}  // namespace ostrel

#endif  // !_WIN32
