// Where the logs go: the folder the user named, else beside the program when its folder is
// writable, else the user's state folder.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/CommonUtils.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {

constexpr const char* kWriteProbeTemplate = ".ostrel-write-probe-XXXXXX";
constexpr const char* kStateSubfolder = "ostrel";

// Tries to create (and removes) a file there: permission bits alone do not tell, for root or on a
// read-only mount.
bool IsWritableFolder(const fs::path& folder) {
    std::string probe = (folder / kWriteProbeTemplate).string();
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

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

std::string ProgramLogDir(const std::string& programPath) {
    if (const char* named = std::getenv(kLogDirVariable); named && *named)
        return NamedLogDir(named);
    std::error_code error;
    const fs::path programFolder = fs::absolute(fs::path(programPath), error).lexically_normal().parent_path();
    if (!error && !programFolder.empty() && IsWritableFolder(programFolder))
        return WithTrailingSeparator(programFolder.string());
    const fs::path stateFolder = StateFolder();
    // A folder that cannot be made leaves the logs unwritten, which loses lines but stops nothing.
    fs::create_directories(stateFolder, error);
    return WithTrailingSeparator(stateFolder.string());
}

}  // namespace ostrel
