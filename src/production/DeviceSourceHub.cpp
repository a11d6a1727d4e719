#include "production/DeviceSourceHub.h"

#include <algorithm>

namespace ostrel::production {

class DeviceSourceHub::Tap final : public DeviceSource {
public:
    explicit Tap(DeviceSourceHub& hub) : hub_(hub) { hub_.taps_.push_back(this); }
    ~Tap() override { std::erase(hub_.taps_, this); }
    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override {
        return hub_.inner_.enumerate(instancePath);
    }

private:
    DeviceSourceHub& hub_;
};

DeviceSourceHub::DeviceSourceHub(DeviceSource& inner) : inner_(inner) {
    inner_.onDeviceChange = [this](const DeviceChangeMessage& message) { broadcast(message); };
}

DeviceSourceHub::~DeviceSourceHub() { inner_.onDeviceChange = nullptr; }

std::unique_ptr<DeviceSource> DeviceSourceHub::tap() { return std::make_unique<Tap>(*this); }

void DeviceSourceHub::broadcast(const DeviceChangeMessage& message) {
    // A listener may add or drop taps while it hears the message: walk a copy, and skip the ones
    // dropped meanwhile.
    const std::vector<Tap*> listeners = taps_;
    for (Tap* tap : listeners)
        if (std::find(taps_.begin(), taps_.end(), tap) != taps_.end() && tap->onDeviceChange)
            tap->onDeviceChange(message);
}

}  // namespace ostrel::production
