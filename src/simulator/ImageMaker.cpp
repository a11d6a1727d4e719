/*
 * Builds each image as a header, the NUL-ended version marker, the optional NUL-ended updater
 * marker and a random payload, and writes a set of three into one folder. The three images get the
 * seeds seed, seed+1 and seed+2, so their payloads differ from each other yet repeat for the same
 * seed. Seed 0 stays 0 for all three and so stays random.
 */
#include "simulator/ImageMaker.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include "common/ReplaceFile.h"
#include "simulator/FirmwareImage.h"
#include "simulator/XmodemReceiver.h"

namespace ostrel::sim {

namespace {

// Plausible sizes for the three images.
constexpr std::size_t kBaseImageBytes = 96 * 1024 + 317;
constexpr std::size_t kUpdaterImageBytes = 40 * 1024 + 55;
constexpr std::size_t kBootImageBytes = 48 * 1024 + 129;
constexpr const char* kImageHeader = "OSTREL FW\n";

}  // namespace

std::string makeImage(const std::string& version, std::size_t payloadBytes, std::uint32_t seed,
                      const std::string& extraMarker) {
    std::string image = kImageHeader;
    image += kVersionMarker;
    image += version;
    image.push_back('\0');
    if (!extraMarker.empty()) {
        image += extraMarker;
        image.push_back('\0');
    }
    // Seed 0 takes a fresh seed from the random device.
    std::mt19937 random(seed != 0 ? seed : std::random_device{}());
    std::uniform_int_distribution<int> byte(0, 255);
    // Example: Base.bin is the header and markers plus exactly 98621 payload bytes.
    const std::size_t size = image.size() + payloadBytes;
    while (image.size() < size) image.push_back(static_cast<char>(byte(random)));
    // Random bytes could spell a second marker only after the first, which is the one that counts.
    if (image.back() == kPad) image.back() = '\0';
    return image;
}

std::vector<std::string> writeImages(const std::string& dir, const ImageSet& set) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot create " + dir + ": " + ec.message());
    const std::uint32_t seed = set.seed;
    struct Item { const char* name; std::string bytes; };
    const Item items[] = {
        {"Base.bin", makeImage(set.programVersion, kBaseImageBytes, seed)},
        {"UBoot.bin", makeImage(set.bootVersion, kUpdaterImageBytes, seed == 0 ? 0 : seed + 1, std::string(kUpdaterMarker))},
        {"Boot.bin", makeImage(set.bootVersion, kBootImageBytes, seed == 0 ? 0 : seed + 2)},
    };
    std::vector<std::string> written;
    for (const Item& item : items) {
        const std::string path = (std::filesystem::path(dir) / item.name).string();
        // A non-empty string from ReplaceFileContents is the error and stops the set, so the later
        // images are not written.
        if (const std::string error = ReplaceFileContents(path, item.bytes, NewFileAccess::AsUmask); !error.empty())
            throw std::runtime_error(error);
        written.push_back(path);
    }
    return written;
}

bool isPlausibleVersion(const std::string& version) {
    int dots = 0;
    bool fieldEmpty = true;
    for (char c : version) {
        if (c == '.') {
            if (fieldEmpty) return false;
            ++dots;
            fieldEmpty = true;
        } else if (c > ' ' && c < 0x7F) {
            fieldEmpty = false;
        } else {
            return false;
        }
    }
    return dots == 3 && !fieldEmpty;
}

}  // namespace ostrel::sim
