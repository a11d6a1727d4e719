#pragma once
// Simulated buttons, found through the registry folder (platform/DeviceRegistry.h). A file that
// appears raises an arrival, one that goes away a removal, shaped like a plugged-in button's
// device-interface broadcasts and named after the identity text "Ostrel". A registered simulator
// that was killed (its process or its port gone) is not listed, and its disappearance is raised
// as a removal once, when a periodic check notices it.

#include <QFileSystemWatcher>
#include <QTimer>
#include <map>
#include <string>

#include "platform/DeviceRegistry.h"
#include "platform/DeviceSource.h"

namespace ostrel {

class RegistryDeviceSource final : public DeviceSource {
public:
    static constexpr int kLivenessCheckMs = 2000;  // how soon a killed simulator counts as removed
    static constexpr const char* kKind = "simulated";

    // Watches dir, or registryDir() when dir is empty. When the folder cannot be had, says so once
    // on stderr and lists nothing.
    explicit RegistryDeviceSource(std::string dir = {}, std::string instancePath = kOstrelInstancePath);

    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override;
    const std::string& dir() const { return dir_; }

    // The interface name of the device-change messages for a registered button on this port.
    static std::string interfaceNameFor(const RegistryEntry& entry, const std::string& instancePath);

private:
    void rescan();
    void raise(std::uint32_t event, const RegistryEntry& entry);

    std::string dir_;
    std::string instancePath_;  // the buttons whose messages carry the identity text
    QFileSystemWatcher watcher_;
    QTimer livenessCheck_;
    std::map<std::string, RegistryEntry> live_;  // by file: the entries announced and not yet removed
};

}  // namespace ostrel
