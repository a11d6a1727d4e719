#pragma once
// Making a release's manifest from a folder of images, as the firmware team does when it releases
// them: the role of each image from its file name, its version from its marker, its size and hash
// from its bytes.

#include <string>
#include <vector>

#include "firmware/ReleaseManifest.h"

namespace ostrel::firmware {

struct DescribedRelease {
    ReleaseManifest manifest;
    std::string error;  // names the file and what is wrong with it; empty when described
    bool ok() const { return error.empty(); }
};

// The images in FOLDER (Base.bin at least, UBoot.bin and Boot.bin when there) for the hardware
// versions given; release empty: Base.bin's version. date: YYYY-MM-DD.
DescribedRelease DescribeRelease(const std::string& folder, const std::vector<std::string>& hardware,
                                 const std::string& release, const std::string& date);

// Today's local date as a manifest holds it: YYYY-MM-DD.
std::string ReleaseDateToday();

// Writes FOLDER/manifest.json through the safe writer. A signature left from an earlier manifest
// no longer fits and is removed (removedSignature tells). Returns the error, empty when written.
std::string WriteReleaseManifest(const std::string& folder, const ReleaseManifest& manifest, bool* removedSignature = nullptr);

}  // namespace ostrel::firmware
