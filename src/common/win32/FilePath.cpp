/*
 * On Windows, paths travel as UTF-16: a UTF-8 name is widened for std::filesystem, and the native
 * wide name is narrowed back.
 */
#include "common/FilePath.h"

#include "common/win32/WideText.h"

namespace ostrel {

std::filesystem::path FilePath(const std::string& utf8Name) {
    return std::filesystem::path(win32::WideFromUtf8(utf8Name));
}

std::string FileNameText(const std::filesystem::path& path) { return win32::Utf8FromWide(path.native()); }

}  // namespace ostrel
