#pragma once
// Where buttons are found: enumeration by USB instance path, and arrival/removal messages shaped
// like the device-change broadcasts the controller expects (event code, device type, interface
// name containing the button's identity text).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

constexpr std::uint32_t DBT_DEVICEARRIVAL = 0x8000;
constexpr std::uint32_t DBT_DEVICEREMOVECOMPLETE = 0x8004;
constexpr std::uint32_t DBT_DEVTYP_DEVICEINTERFACE = 5;

struct DeviceChangeMessage {
    std::uint32_t event = 0;       // DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE (or anything else)
    std::uint32_t deviceType = 0;  // DBT_DEVTYP_DEVICEINTERFACE for a button's interface
    std::string interfaceName;     // contains the identity text ("Ostrel") for a button
};

struct PresentDevice {
    std::string friendlyName;  // e.g. "Ostrel alarm button (/dev/ttyACM0)"
    std::string portName;      // what SerialPort::open takes: the device node
    std::string kind;          // "usb" or "simulated"
    // Where the button is plugged in: the path of hub ports ("1-1.4.2" on Linux, the location path
    // on Windows, the simulator's own). It stays when the button re-enumerates under another port
    // name, so it tells one button from another across restarts. Empty when the source cannot tell.
    std::string location = {};
};

// A location as the sources report it: a registry file or a device's attributes are not trusted
// to hold only a path of ports, so anything but letters, digits and ". - _ : / ( ) #" becomes "_" (a
// location ends up in file names, logs and terminals), and it is cut to kMaxLocationLength.
inline constexpr std::size_t kMaxLocationLength = 64;
std::string LocationText(const std::string& raw);

class DeviceSource {
public:
    virtual ~DeviceSource() = default;

    // The present buttons under the instance path ("USB\Vid_ffff&Pid_0005\OSTREL"), or nullopt
    // when the list cannot be had at all.
    virtual std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) = 0;

    // Raised from the event loop for every arrival or removal the source sees.
    std::function<void(const DeviceChangeMessage&)> onDeviceChange;
};

}  // namespace ostrel
