#pragma once
// manifest.json: what the firmware team released, kept beside the images. For each image its file,
// role, version, the hardware it is for, size and SHA-256; the release's name and date. The format
// is versioned ("format" and "format_version"); docs/firmware.md describes it.
//
// The manifest comes from a file anyone may have written: reading checks every field and says
// which one is wrong; a manifest of a later format version is refused, not guessed at.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "firmware/ImageRole.h"

namespace ostrel::firmware {

inline constexpr const char* kManifestFileName = "manifest.json";
inline constexpr const char* kManifestFormat = "ostrel-firmware-release";
inline constexpr int kManifestFormatVersion = 1;
// A manifest is a few hundred bytes; a larger file is no manifest of ours.
inline constexpr std::size_t kMaxManifestBytes = 64 * 1024;

struct ManifestImage {
    std::string file;  // Base.bin, UBoot.bin or Boot.bin
    ImageRole role = ImageRole::MainProgram;
    std::string version;                // as its version marker gives it
    std::vector<std::string> hardware;  // the hardware versions it is for: "2.1", "2.2"
    std::int64_t size = 0;
    std::string sha256;  // 64 lowercase hex digits
    bool operator==(const ManifestImage&) const = default;
};

struct ReleaseManifest {
    std::string release;  // the release's name
    std::string date;     // YYYY-MM-DD
    std::vector<ManifestImage> images;
    bool operator==(const ReleaseManifest&) const = default;

    // The entry for this file name; nullptr when the manifest does not list it.
    const ManifestImage* image(std::string_view file) const;
};

struct ManifestReading {
    ReleaseManifest manifest;
    std::string error;  // what is wrong, safe to show; empty when the manifest was read
    bool ok() const { return error.empty(); }
};

ManifestReading ReadReleaseManifest(std::string_view text);

// The manifest as the file holds it: indented JSON, keys in a fixed order, a final line feed.
std::string ReleaseManifestText(const ReleaseManifest& manifest);

// "2.1": major and minor, each one to three digits.
bool IsHardwareVersion(std::string_view text);
// The hardware a button's hardware version text names ("2.1.0.0" -> "2.1"); empty when it has no
// two numeric fields.
std::string HardwareOf(std::string_view hardVersion);

}  // namespace ostrel::firmware
