#pragma once
// A USB device instance path ("USB\Vid_ffff&Pid_0005\OSTREL") and the test whether a device's
// vendor id, product id and serial number belong to it. Ids compare as hexadecimal text, the
// serial without regard to letter case, as instance paths do.

#include <optional>
#include <string>

namespace ostrel {

struct UsbInstancePath {
    std::string vendorId;   // "ffff"
    std::string productId;  // "0005"
    std::string serial;     // "OSTREL"
};

struct UsbDeviceIds {
    std::string vendorId;
    std::string productId;
    std::string serial;
};

// nullopt when the text is not "USB\Vid_xxxx&Pid_xxxx\serial".
std::optional<UsbInstancePath> parseUsbInstancePath(const std::string& instancePath);

bool belongsTo(const UsbDeviceIds& device, const UsbInstancePath& instance);

}  // namespace ostrel
