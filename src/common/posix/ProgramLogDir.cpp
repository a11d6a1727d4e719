// Where the logs go on Linux: the folder the user named, else the user's state folder. Never the
// program's own folder: an installed program's folder is shared (/usr/bin), and root would write
// the traffic of every user's buttons there.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/CommonUtils.h"
#include "common/LogFile.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {

constexpr const char* kStateSubfolder = "ostrel";
constexpr mode_t kOwnerOnlyFolderMode = 0700;

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return fs::current_path();
}

fs::path StateFolder() {
    // Only an absolute XDG_STATE_HOME counts; a relative one is to be ignored.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return fs::path(state) / kStateSubfolder;
    return HomeFolder() / ".local" / "state" / kStateSubfolder;
}

}  // namespace

std::string UserStateDir() { return WithTrailingSeparator(StateFolder().string()); }

std::string ProgramLogDir(const std::string&) {
    if (const char* named = std::getenv(kLogDirVariable); named && *named)
        return NamedLogDir(named);
    const fs::path stateFolder = StateFolder();
    // A folder that cannot be made leaves the logs unwritten, which loses lines but stops nothing.
    MakeLogFolder(stateFolder.string());
    // One made by an older version was readable by everyone.
    if (struct stat info {}; ::lstat(stateFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
                              info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
        ::chmod(stateFolder.c_str(), kOwnerOnlyFolderMode);
    return WithTrailingSeparator(stateFolder.string());
}

}  // namespace ostrel
