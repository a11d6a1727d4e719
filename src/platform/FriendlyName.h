#pragma once
// Port names and numbers from what device discovery reports.
//
// Windows: the button's friendly name ends with its COM port in brackets ("... (COM12)"). The
// port name runs from the first "COM" to just before the name's last character, and the port
// number is the decimal number after the port name's first three characters.
// Linux: the port is the device node; its number is the node's trailing digits.

#include <optional>
#include <string>

namespace ostrel {

struct ComPort {
    std::string portName;  // "COM12"
    int portNumber = 0;    // 12
};

// The port name cut from a friendly name; nullopt when the name holds no "COM".
std::optional<std::string> portNameFromFriendlyName(const std::string& friendlyName);
// The number after the first three characters of a port name; nullopt when that is not a
// plain decimal number that fits an int.
std::optional<int> portNumberFromPortName(const std::string& portName);
// Both at once; nullopt when either fails, as opening a port from such a name does.
std::optional<ComPort> comPortFromFriendlyName(const std::string& friendlyName);

// The trailing digits of a device node (/dev/ttyACM3 -> 3, /dev/pts/12 -> 12); 0 when there are
// none or they do not fit an int.
int portNumberFromDeviceNode(const std::string& deviceNode);

}  // namespace ostrel
