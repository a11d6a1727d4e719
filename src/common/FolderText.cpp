// Folder names that file names are appended to, and the log folder the user named.

#include <filesystem>

#include "common/CommonUtils.h"
#include "common/FilePath.h"

namespace ostrel {

std::string WithTrailingSeparator(std::string folder) {
#ifdef _WIN32
    const bool ends = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    constexpr char kSeparator = '\\';
#else
    const bool ends = !folder.empty() && folder.back() == '/';
    constexpr char kSeparator = '/';
#endif
    if (!folder.empty() && !ends)
        folder += kSeparator;
    return folder;
}

std::string NamedLogDir(const std::string& folder) {
    std::error_code error;
    // A folder that cannot be made leaves the logs unwritten, which loses lines but stops nothing.
    std::filesystem::create_directories(FilePath(folder), error);
    return WithTrailingSeparator(folder);
}

}  // namespace ostrel
