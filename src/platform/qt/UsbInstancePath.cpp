/*
 * Parses "USB\Vid_xxxx&Pid_xxxx\serial" into lower-case hex ids and a serial, and tests device ids
 * against it; both compare through sameText, so "FFFF" equals "ffff" and "ostrel" equals "OSTREL".
 */
#include "platform/qt/UsbInstancePath.h"

#include <algorithm>
#include <cctype>

namespace ostrel {

namespace {

// Sizes are compared first, so std::equal never reads past the end of b.
bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Exactly four hex digits: "0005" passes, while "005" and "000g" do not.
bool isHexId(const std::string& id) {
    return id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// "Vid_ffff" -> "ffff" when the prefix matches (any case).
std::optional<std::string> idAfter(const std::string& field, const std::string& prefix) {
    if (field.size() <= prefix.size() || !sameText(field.substr(0, prefix.size()), prefix)) return std::nullopt;
    std::string id = field.substr(prefix.size());
    if (!isHexId(id)) return std::nullopt;
    // "Vid_FFFF" yields "ffff".
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return id;
}

}  // namespace

std::optional<UsbInstancePath> parseUsbInstancePath(const std::string& instancePath) {
    const std::size_t first = instancePath.find('\\');
    // Trace for "USB\Vid_ffff&Pid_0005\OSTREL": first is 3, "USB" matches in any case, second is
    // 21, ids is "Vid_ffff&Pid_0005" and serial is "OSTREL".
    if (first == std::string::npos || !sameText(instancePath.substr(0, first), "USB")) return std::nullopt;
    const std::size_t second = instancePath.find('\\', first + 1);
    if (second == std::string::npos) return std::nullopt;
    const std::string ids = instancePath.substr(first + 1, second - first - 1);
    const std::string serial = instancePath.substr(second + 1);
    // Only three parts are accepted: any further backslash in the serial rejects the path.
    if (serial.empty() || serial.find('\\') != std::string::npos) return std::nullopt;
    // The first '&' splits the ids, so "Pid_0005&MI_00" leaves "0005&MI_00", which is not four hex
    // digits and fails.
    const std::size_t amp = ids.find('&');
    if (amp == std::string::npos) return std::nullopt;
    const auto vendor = idAfter(ids.substr(0, amp), "Vid_");
    const auto product = idAfter(ids.substr(amp + 1), "Pid_");
    if (!vendor || !product) return std::nullopt;
    return UsbInstancePath{*vendor, *product, serial};
}

// All three fields must match; an empty device serial never matches a parsed path, whose serial is
// never empty.
bool belongsTo(const UsbDeviceIds& device, const UsbInstancePath& instance) {
    return sameText(device.vendorId, instance.vendorId) && sameText(device.productId, instance.productId) &&
           sameText(device.serial, instance.serial);
}

}  // namespace ostrel
