// The version of a program file, from its version resource (Windows) or the marker embedded in it,
// and this program's own.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/CommonUtils.h"
#include "common/FilePath.h"
#include "common/MarkerSearch.h"
#include "common/VersionMarker.h"
#include "common/VersionResource.h"

namespace ostrel {

std::string_view FileVersionMarkerPrefix() {
    return std::string_view(kFileVersionMarker, kFileVersionMarkerPrefixLength);
}

std::string ProgramVersion() { return std::string(kFileVersionMarker + kFileVersionMarkerPrefixLength); }

std::string ProgramShortVersion() { return GetShortVersion(ProgramVersion()); }

std::string GetFileVersion(const std::string& path) {
    std::string result;
    RunGuarded("CommonUtils.GetFileVersion", [&] {
        std::error_code ignored;
        if (path.empty() || !std::filesystem::is_regular_file(FilePath(path), ignored))
            return;  // nothing to read a version from; not an error
        if (const auto version = VersionResourceText(path)) {
            result = GetShortVersion(*version);
            return;
        }
        std::ifstream in(FilePath(path), std::ios::in | std::ios::binary);
        if (!in)
            throw Exception(kInOutErrorClass, "cannot open " + path + ": " + std::strerror(errno));
        if (const auto version = FindMarkerText(in, FileVersionMarkerPrefix()))
            result = GetShortVersion(*version);
    });
    return result;
}

}  // namespace ostrel
