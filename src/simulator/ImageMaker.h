#pragma once
// Firmware images for demos and tests: Base.bin (a main program), UBoot.bin (the boot-loader
// updater) and Boot.bin (a boot loader), each random payload with its "VERSW=" marker near the
// start. Their versions name hardware 2.1 by default, so the updater accepts them for the
// simulated button, and are newer than the simulator's own, so an update has something to do.

#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::sim {

inline constexpr const char* kDefaultImageVersion = "2.1.6.0";
inline constexpr const char* kDefaultBootImageVersion = "2.1.2.0";

struct ImageSet {
    std::string programVersion = kDefaultImageVersion;  // Base.bin
    std::string bootVersion = kDefaultBootImageVersion;  // UBoot.bin and Boot.bin
    std::uint32_t seed = 0;                              // 0: a different payload every time
};

// The bytes of one image: payloadBytes of random data with the marker and version (NUL-ended)
// after a short header, plus extraMarker (the updater's) when given. Never ends in 0x1A, which
// XMODEM would take for padding.
std::string makeImage(const std::string& version, std::size_t payloadBytes, std::uint32_t seed,
                      const std::string& extraMarker = {});

// Writes the three images into dir (created if missing). Returns the written paths; throws
// std::runtime_error with the path and the reason when a file cannot be written.
std::vector<std::string> writeImages(const std::string& dir, const ImageSet& set);

// A version the images can carry: four dot-separated fields of printable characters.
bool isPlausibleVersion(const std::string& version);

}  // namespace ostrel::sim
