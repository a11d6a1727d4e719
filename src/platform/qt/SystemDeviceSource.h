#pragma once
// Where the programs look for buttons: plugged-in ones through udev and simulated ones through
// the registry folder, both at once.

#include <memory>
#include <string>

#include "platform/DeviceRegistry.h"
#include "platform/DeviceSource.h"

namespace ostrel {

std::unique_ptr<DeviceSource> makeSystemDeviceSource(const std::string& instancePath = kOstrelInstancePath);

}  // namespace ostrel
