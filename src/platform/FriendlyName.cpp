/*
 * Parses port names and numbers out of the strings that device discovery reports. Each parser
 * signals failure with nullopt, or 0 for device nodes, and comPortFromFriendlyName chains the
 * first two.
 */
#include "platform/FriendlyName.h"

#include <charconv>

namespace ostrel {

namespace {
constexpr std::string_view kComPrefix = "COM";

std::optional<int> decimal(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    // The digit check comes first because from_chars would accept a leading '-', so "-5" gives
    // nullopt. A value too large for int, such as "99999999999", fails in from_chars.
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}
}  // namespace

std::optional<std::string> portNameFromFriendlyName(const std::string& friendlyName) {
    // For "Ostrel (COM12)", start is 8 and the length is 14 - 1 - 8 = 5, giving "COM12". Only the
    // first "COM" counts.
    const std::size_t start = friendlyName.find(kComPrefix);
    if (start == std::string::npos) return std::nullopt;
    // Everything from "COM" up to the closing bracket, which is the name's last character.
    return friendlyName.substr(start, friendlyName.size() - 1 - start);
}

std::optional<int> portNumberFromPortName(const std::string& portName) {
    // Only the length is checked, not the prefix: "COM" gives nullopt, while "XYZ7" gives 7.
    if (portName.size() <= kComPrefix.size()) return std::nullopt;
    return decimal(std::string_view(portName).substr(kComPrefix.size()));
}

std::optional<ComPort> comPortFromFriendlyName(const std::string& friendlyName) {
    auto name = portNameFromFriendlyName(friendlyName);
    if (!name) return std::nullopt;
    auto number = portNumberFromPortName(*name);
    if (!number) return std::nullopt;
    return ComPort{std::move(*name), *number};
}

int portNumberFromDeviceNode(const std::string& deviceNode) {
    std::size_t start = deviceNode.size();
    while (start > 0 && deviceNode[start - 1] >= '0' && deviceNode[start - 1] <= '9') --start;
    return decimal(std::string_view(deviceNode).substr(start)).value_or(0);
}

}  // namespace ostrel
