#pragma once
// Several device sources seen as one: the programs look for plugged-in buttons (udev) and
// simulated ones (the registry folder) at the same time.

#include <memory>
#include <vector>

#include "platform/DeviceSource.h"

namespace ostrel {

class CombinedDeviceSource final : public DeviceSource {
public:
    CombinedDeviceSource() = default;
    explicit CombinedDeviceSource(std::vector<std::unique_ptr<DeviceSource>> sources);
    CombinedDeviceSource(const CombinedDeviceSource&) = delete;
    CombinedDeviceSource& operator=(const CombinedDeviceSource&) = delete;

    // Takes the source over; its messages are raised as this source's own from now on.
    void add(std::unique_ptr<DeviceSource> source);

    // Every source's buttons, in the order the sources were added; nullopt only when no source
    // could give a list at all.
    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override;

private:
    std::vector<std::unique_ptr<DeviceSource>> sources_;
};

}  // namespace ostrel
