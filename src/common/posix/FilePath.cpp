/*
 * On POSIX, a path is built from and returned as the same bytes.
 */
#include "common/FilePath.h"

namespace ostrel {

std::filesystem::path FilePath(const std::string& utf8Name) { return std::filesystem::path(utf8Name); }

std::string FileNameText(const std::filesystem::path& path) { return path.string(); }

}  // namespace ostrel
