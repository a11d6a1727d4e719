#pragma once
// A folder of firmware images for the bundle tests: each a version marker and a payload of its own.

#include <filesystem>
#include <string>

#include "common/TempFolder.h"
#include "firmware/ImageRole.h"

namespace ostrel::firmware::testing {

inline std::string TestImage(const std::string& version, std::size_t bytes, unsigned seed) {
    std::string image = std::string("IMG") + '\0' + "VERSW=" + version + '\0';
    unsigned x = seed * 2654435761u + 1;
    while (image.size() < bytes) {
        x = x * 1664525u + 1013904223u;
        image += static_cast<char>(x >> 24);
    }
    return image;
}

// Base.bin 2.1.6.0, UBoot.bin and Boot.bin 2.1.2.0, of different sizes.
inline void WriteTestImages(const std::filesystem::path& dir) {
    ostrel::testing::WriteFile((dir / kMainProgramFile).string(), TestImage("2.1.6.0", 5000, 1));
    ostrel::testing::WriteFile((dir / kBootLoaderUpdaterFile).string(), TestImage("2.1.2.0", 3000, 2));
    ostrel::testing::WriteFile((dir / kBootLoaderFile).string(), TestImage("2.1.2.0", 4000, 3));
}

}  // namespace ostrel::firmware::testing
