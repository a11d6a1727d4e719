/*
 * Builds one device source that merges plugged-in buttons from udev with simulated ones from the
 * registry folder, both matched against the same instance path.
 */
#include "platform/qt/SystemDeviceSource.h"

#include "platform/CombinedDeviceSource.h"
#include "platform/qt/RegistryDeviceSource.h"
#include "platform/qt/UdevDeviceSource.h"

namespace ostrel {

std::unique_ptr<DeviceSource> makeSystemDeviceSource(const std::string& instancePath) {
    auto combined = std::make_unique<CombinedDeviceSource>();
    combined->add(std::make_unique<UdevDeviceSource>(instancePath));
    combined->add(std::make_unique<RegistryDeviceSource>(std::string(), instancePath));
    return combined;
}

}  // namespace ostrel
