/*
 * Reads firmware images and compares version texts. Each public function runs its work under
 * RunGuarded with its own label. An Exception thrown by OpenImage or a failed read becomes one
 * error-log line, and the function returns the value it started with: 0, empty text, false or
 * kVersionUnknown. OpenImage checks existence and file type before opening, so the log line says
 * which check failed.
 */
#include "common/FirmwareImage.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/CommonUtils.h"
#include "common/FilePath.h"
#include "common/MarkerSearch.h"

namespace ostrel {

namespace {

// Opens a regular file for reading or throws the error the log should carry.
std::ifstream OpenImage(const std::string& fileName) {
    std::error_code error;
    const auto status = std::filesystem::status(FilePath(fileName), error);
    // A failed status call is reported as "file not found", the same as a missing file.
    if (error || !std::filesystem::exists(status))
        throw Exception(kInOutErrorClass, "file not found: " + fileName);
    if (!std::filesystem::is_regular_file(status))
        throw Exception(kInOutErrorClass, "not a file: " + fileName);
    std::ifstream in(FilePath(fileName), std::ios::in | std::ios::binary);
    if (!in)
        throw Exception(kInOutErrorClass, "cannot open " + fileName + ": " + std::strerror(errno));
    return in;
}

// The key a release is compared by: field 3, ".", field 4, cut before the first "-".
std::string ReleaseKey(const std::string& version) {
    std::string key = GetStringField(version, '.', 3) + "." + GetStringField(version, '.', 4);
    if (const auto dash = key.find('-'); dash != std::string::npos)
        key.resize(dash);
    return key;
}

std::string HardwareKey(const std::string& version) {
    return GetStringField(version, '.', 1) + "." + GetStringField(version, '.', 2);
}

}  // namespace

std::int64_t GetSoftFileLength(const std::string& fileName) {
    std::int64_t length = 0;
    RunGuarded("GetSoftFileLength", [&] {
        OpenImage(fileName);  // a file that cannot be read has no usable length
        std::error_code error;
        const auto size = std::filesystem::file_size(FilePath(fileName), error);
        if (error)
            throw Exception(kInOutErrorClass, fileName + ": " + error.message());
        length = static_cast<std::int64_t>(size);
    });
    return length;
}

std::string GetSoftFileVersion(const std::string& fileName) {
    std::string version;
    RunGuarded("GetSoftFileVersion", [&] {
        std::ifstream in = OpenImage(fileName);
        const auto text = FindMarkerText(in, kSoftVersionMarker);
        if (!text)
            return;
        std::string found = *text;
        // Testing as unsigned keeps bytes 0x80 and above, such as Cyrillic letters in code page
        // 1251, from being taken for control characters where char is signed.
        while (!found.empty() && static_cast<unsigned char>(found.back()) <= ' ')
            found.pop_back();
        version = std::move(found);
    });
    return version;
}

void GetSoftFileVersion(const std::string& fileName, std::string& version) {
    version = GetSoftFileVersion(fileName);
}

bool CheckHardVersion(const std::string& hardVersion, const std::string& softVersion) {
    bool fits = false;
    RunGuarded("CheckHardVersion", [&] {
        // Compared as zero-terminated strings, as the button's peers do.
        fits = std::strcmp(HardwareKey(hardVersion).c_str(), HardwareKey(softVersion).c_str()) == 0;
    });
    return fits;
}

int CheckSoftVersion(const std::string& version, const std::string& reference) {
    int result = kVersionUnknown;
    RunGuarded("CheckSoftVersion", [&] {
        if (version.empty()) {
            result = kVersionUnknown;
            return;
        }
        if (reference.empty()) {
            result = kReferenceUnknown;
            return;
        }
        // strcmp compares unsigned bytes and stops at a NUL, as the peers' comparison does.
        const int order = std::strcmp(ReleaseKey(version).c_str(), ReleaseKey(reference).c_str());
        result = order == 0 ? kSameRelease : order < 0 ? kReferenceIsNewer : kReferenceIsOlder;
    });
    return result;
}

}  // namespace ostrel
