/*
 * Chooses the name and number of a button's port, preferring the listed device node and falling
 * back to the friendly name.
 */
#include "controller/PortNames.h"

#include "platform/FriendlyName.h"

namespace ostrel {

namespace {
constexpr std::string_view kComPrefix = "COM";
}

std::string PortNameOf(const std::string& deviceNode, const std::string& friendlyName) {
    if (!deviceNode.empty()) return deviceNode;
    return portNameFromFriendlyName(friendlyName).value_or(std::string{});
}

std::optional<std::int32_t> PortNumberOf(const std::string& portName) {
    // The prefix alone picks the parser: "COM7" is read as a COM name, anything else as a device
    // node.
    if (portName.starts_with(kComPrefix)) return portNumberFromPortName(portName);
    return portNumberFromDeviceNode(portName);
}

}  // namespace ostrel
