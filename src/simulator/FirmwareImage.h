#pragma once
// What the button makes of an image it has received: the version behind its "VERSW=" marker and
// whether it is the boot-loader updater.

#include <string>
#include <string_view>

namespace ostrel::sim {

inline constexpr std::string_view kVersionMarker = "VERSW=";
inline constexpr std::string_view kUpdaterMarker = "OSTREL-UBOOT";

struct FirmwareImage {
    std::string bytes;
    std::string version;       // empty: the image carries no usable marker and is refused
    bool isUpdater = false;    // the boot-loader updater (holds kUpdaterMarker)

    static FirmwareImage fromBytes(std::string bytes);
    // A notional image the button starts with: only its version is known.
    static FirmwareImage preinstalled(std::string version);
};

// The text after the first "VERSW=" up to the next NUL or the end, with leading and trailing
// control characters and blanks removed; empty when there is no marker.
std::string versionInImage(std::string_view bytes);

}  // namespace ostrel::sim
