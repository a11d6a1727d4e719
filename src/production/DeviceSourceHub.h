#pragma once
// One device source shared by many listeners. A DeviceSource has a single onDeviceChange; with one
// controller per button each needs every arrival and removal, so the hub takes the source's
// messages and hands each to every tap. A tap enumerates through the shared source.

#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceSource.h"

namespace ostrel::production {

class DeviceSourceHub {
public:
    explicit DeviceSourceHub(DeviceSource& inner);
    ~DeviceSourceHub();
    DeviceSourceHub(const DeviceSourceHub&) = delete;
    DeviceSourceHub& operator=(const DeviceSourceHub&) = delete;

    // A new listener: a source of its own whose onDeviceChange hears every message. It must not
    // outlive the hub.
    std::unique_ptr<DeviceSource> tap();

    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) {
        return inner_.enumerate(instancePath);
    }

private:
    class Tap;
    void broadcast(const DeviceChangeMessage& message);

    DeviceSource& inner_;
    std::vector<Tap*> taps_;
};

}  // namespace ostrel::production
