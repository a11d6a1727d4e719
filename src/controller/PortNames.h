#pragma once
// How the controller names the port of an enumerated button.

#include <cstdint>
#include <string>

namespace ostrel {

// The name the port is opened with: the device node the source lists (/dev/ttyACM0); a source
// that lists none gets the name taken from a friendly name that ends in "(COM12)" - from the first
// "COM" up to the name's last character - or empty when the friendly name holds no "COM".
std::string PortNameOf(const std::string& deviceNode, const std::string& friendlyName);

// The number at the end of a port name (/dev/ttyACM3 -> 3, COM12 -> 12); 0 when there is none.
std::int32_t PortNumberOf(const std::string& portName);

}  // namespace ostrel
