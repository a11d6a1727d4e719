/*
 * Reads what the button needs from a received image: the version after the first marker, and
 * whether the updater marker appears anywhere. fromBytes takes both before moving the bytes in.
 */
#include "simulator/FirmwareImage.h"

namespace ostrel::sim {

std::string versionInImage(std::string_view bytes) {
    const std::size_t at = bytes.find(kVersionMarker);
    if (at == std::string_view::npos) return {};
    std::string_view rest = bytes.substr(at + kVersionMarker.size());
    rest = rest.substr(0, rest.find('\0'));
    // The unsigned cast keeps bytes from 0x80 up, which are negative as char, out of the blanks.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && blank(rest.back())) rest.remove_suffix(1);
    return std::string(rest);
}

FirmwareImage FirmwareImage::fromBytes(std::string bytes) {
    FirmwareImage image;
    image.version = versionInImage(bytes);
    image.isUpdater = bytes.find(kUpdaterMarker) != std::string::npos;
    image.bytes = std::move(bytes);
    return image;
}

FirmwareImage FirmwareImage::preinstalled(std::string version) {
    FirmwareImage image;
    image.version = std::move(version);
    return image;
}

}  // namespace ostrel::sim
