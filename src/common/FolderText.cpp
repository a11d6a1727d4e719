// Folder names that file names are appended to, and the log folder the user named.

#include "common/CommonUtils.h"
#include "common/LogFile.h"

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

std::string InFolder(const std::string& folder, const std::string& file) { return WithTrailingSeparator(folder) + file; }

std::string NamedLogDir(const std::string& folder) {
    // A folder that cannot be made leaves the logs unwritten, which loses lines but stops nothing.
    MakeLogFolder(folder);
    return WithTrailingSeparator(folder);
}

}  // namespace ostrel
