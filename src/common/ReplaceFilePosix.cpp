// The POSIX side of ReplaceFileContents, written for a tool that root runs on shared machines:
// nothing that another local user placed at or on the way to the target decides where the bytes
// go or who may read them. Links are followed by hand, and only those of the writer or of root;
// pipes and devices are written in place, a pipe only when it is not another user's; a regular
// file is replaced by a temporary file beside it (O_EXCL | O_NOFOLLOW, 0600), synced and renamed
// over it (a rename replaces a name, never what a link there leads to), unless it is another
// user's file in a sticky folder everyone may write. The replacement is the writer's: ownership
// is never handed to anyone.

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

// Root and the writer himself are trusted; anybody else may have planted what he owns.
bool IsTrustedOwner(uid_t owner) { return owner == ::geteuid() || owner == 0; }

std::string OwnerText(uid_t owner) { return "uid " + std::to_string(owner); }

std::string FolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
}

// A folder where anybody may make files and only the owner of each may remove it, such as /tmp.
bool IsSharedStickyFolder(const std::string& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && (info.st_mode & S_ISVTX) != 0 &&
           (info.st_mode & (S_IWOTH | S_IWGRP)) != 0;
}

// What is done with a path: its regular file (or the one to come) replaced, or its pipe, terminal
// or device written in place; or why neither may be.
struct Plan {
    enum class Kind { Replace, WriteInPlace } kind = Kind::Replace;
    std::string target;              // after the links
    std::optional<struct stat> existing;
    std::string error;
};

Plan Refused(std::string text) {
    Plan plan;
    plan.error = std::move(text);
    return plan;
}

// Decides on an object that is there, reached by the name target (no link).
Plan PlanFor(const std::string& path, const std::string& target, const struct stat& info) {
    Plan plan;
    plan.target = target;
    plan.existing = info;
    if (S_ISDIR(info.st_mode))
        return Refused("cannot replace " + path + ": " + std::strerror(EISDIR));
    if (S_ISREG(info.st_mode)) {
        if (info.st_uid != ::geteuid() && IsSharedStickyFolder(FolderOf(target)))
            return Refused("cannot replace " + path + ": it is a file of another user (" + OwnerText(info.st_uid) +
                           ") in a folder everyone may write");
        return plan;
    }
    // Only root makes device nodes, so a terminal or device is what its name says; a pipe or a
    // socket anybody can make, and another user's would hand him the content.
    if ((S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) && !IsTrustedOwner(info.st_uid))
        return Refused("cannot write " + path + ": it is a pipe of another user (" + OwnerText(info.st_uid) + ")");
    plan.kind = Plan::Kind::WriteInPlace;
    return plan;
}

Plan Examine(const std::string& path) {
    fs::path current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return Refused("cannot replace " + path + ": " + ErrnoText());
            Plan plan;  // a file to come
            plan.target = current.string();
            return plan;
        }
        if (!S_ISLNK(info.st_mode))
            return PlanFor(path, current.string(), info);
        if (!IsTrustedOwner(info.st_uid))
            return Refused("cannot replace " + path + ": " + current.string() + " is a link of another user (" +
                           OwnerText(info.st_uid) + "); such links are not followed");
        std::error_code ec;
        const fs::path target = fs::read_symlink(current, ec);
        if (ec)
            return Refused("cannot replace " + path + ": " + ec.message());
        const fs::path next = target.is_absolute() ? target : current.parent_path() / target;
        struct stat beyond {};
        if (::lstat(next.c_str(), &beyond) != 0 && errno == ENOENT && ::stat(current.c_str(), &beyond) == 0) {
            // A link only the kernel can follow: /dev/fd/N of a shell's >(...), whose target
            // "pipe:[N]" names no file. It is a descriptor this process holds, so it is ours.
            if (S_ISREG(beyond.st_mode) || S_ISDIR(beyond.st_mode))
                return Refused("cannot replace " + path + ": the link names no file");
            Plan plan;
            plan.kind = Plan::Kind::WriteInPlace;
            plan.target = current.string();
            plan.existing = beyond;
            return plan;
        }
        current = next;
    }
    return Refused("cannot replace " + path + ": " + std::strerror(ELOOP));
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

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The folder's own entry is synced so that the rename itself survives a power loss. Some file
// systems cannot sync a folder; the file's content is safe by then anyway.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The mode of the replacement: the old file's when it was the writer's own; another user's file
// becomes the writer's, so its permissions (granted by that user, for that user) are not carried
// over to content he did not write.
mode_t ReplacementMode(const Plan& plan, NewFileAccess access) {
    if (access == NewFileAccess::AlwaysOwnerOnly)
        return kOwnerOnlyMode;
    if (plan.existing)
        return plan.existing->st_uid == ::geteuid() ? (plan.existing->st_mode & kPermissionBits) : kOwnerOnlyMode;
    return access == NewFileAccess::AsUmask ? (kEveryoneMode & ~CurrentUmask()) : kOwnerOnlyMode;
}

}  // namespace

std::string ReplaceFileContents(const std::string& path, std::string_view content, NewFileAccess access) {
    const Plan plan = Examine(path);
    if (!plan.error.empty())
        return plan.error;
    // A pipe, a terminal or a device takes the bytes as they come; it is never renamed over.
    if (plan.kind == Plan::Kind::WriteInPlace) {
        const int fd = ::open(plan.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return "cannot create " + path + ": " + ErrnoText();
        // The name may have been given to something else between the look and the open.
        struct stat opened {};
        std::string error;
        if (::fstat(fd, &opened) != 0)
            error = "cannot write " + path + ": " + ErrnoText();
        else if (opened.st_dev != plan.existing->st_dev || opened.st_ino != plan.existing->st_ino)
            error = "cannot write " + path + ": it was replaced while it was being opened";
        else if (!WriteAll(fd, content))
            error = "cannot write " + path + ": " + ErrnoText();
        ::close(fd);
        return error;
    }

    // Beside the target, so that the rename cannot cross file systems; made new (O_EXCL, never
    // through a link) and 0600, so nobody else can read it while it is being filled.
    const fs::path targetPath(plan.target);
    const std::string folder = FolderOf(plan.target);
    std::string temporary = (targetPath.parent_path() / ("." + targetPath.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return "cannot create " + temporary + ": " + ErrnoText();
    auto fail = [&](const std::string& text) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return text;
    };
    if (::fchmod(fd, ReplacementMode(plan, access)) != 0)
        return fail("cannot create " + temporary + ": " + ErrnoText());
    if (!WriteAll(fd, content) || ::fsync(fd) != 0)
        return fail("cannot write " + temporary + ": " + ErrnoText());
    if (::close(fd) != 0) {
        const std::string text = "cannot write " + temporary + ": " + ErrnoText();
        ::unlink(temporary.c_str());
        return text;
    }
    // Looked at once more just before: what was planted meanwhile is refused as it would have been.
    std::string text;
    if (struct stat now {}; ::lstat(plan.target.c_str(), &now) == 0) {
        if (S_ISLNK(now.st_mode) || !S_ISREG(now.st_mode))
            text = "cannot replace " + path + ": it changed into something else while being written";
        else if (const Plan again = PlanFor(path, plan.target, now); !again.error.empty())
            text = again.error;
    }
    if (text.empty() && ::rename(temporary.c_str(), plan.target.c_str()) != 0)
        text = "cannot replace " + path + ": " + ErrnoText();
    if (!text.empty()) {
        ::unlink(temporary.c_str());
        return text;
    }
    SyncFolder(folder);
    return {};
}

std::string ReplaceFileProblem(const std::string& path) {
    const Plan plan = Examine(path);
    if (!plan.error.empty())
        return plan.error;
    // A pipe or a device is written in place: it alone has to take the bytes.
    if (plan.kind == Plan::Kind::WriteInPlace)
        return ::access(plan.target.c_str(), W_OK) == 0 ? std::string() : "cannot write " + path + ": " + ErrnoText();
    // A regular file, or one to come: the temporary file is made in its folder.
    const std::string problem = NewFileFolderProblem(FolderOf(plan.target));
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
