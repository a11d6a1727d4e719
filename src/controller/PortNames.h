#pragma once
// How the controller names the port of an enumerated button.

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel {

// The name the port is opened with: the device node the source lists (/dev/ttyACM0); a source
// that lists none gets the name cut from a friendly name that ends in "(COM12)", or empty when the
// friendly name holds no "COM".
std::string PortNameOf(const std::string& deviceNode, const std::string& friendlyName);

// The number of a port: the digits after "COM" of a COM name (nullopt when they are not a plain
// number, and such a port cannot be opened), else the trailing digits of a device node (0 when
// there are none).
std::optional<std::int32_t> PortNumberOf(const std::string& portName);

}  // namespace ostrel
