#pragma once
// Simulated buttons, found through the registry folder (platform/DeviceRegistry.h). A file that
// appears raises an arrival, one that goes away a removal, shaped like a plugged-in button's
// device-interface broadcasts and named after the identity text "Ostrel". A registered simulator
// that was killed (its process or its port gone) is not listed, and its disappearance is raised
// as a removal once. The kernel tells of every change: the folder through QFileSystemWatcher, a
// simulator's death through a pidfd of its process, so that an idle program is not woken. Only an
// entry whose process cannot be watched so (no pid in its file, or a kernel without pidfd) is
// checked every few seconds, and only while it is listed.

#include <QFileSystemWatcher>
#include <QTimer>
#include <map>
#include <memory>
#include <string>

#include "platform/DeviceRegistry.h"
#include "platform/DeviceSource.h"

namespace ostrel {

class RegistryDeviceSource final : public DeviceSource {
public:
    // How soon a killed simulator that cannot be watched through its process counts as removed.
    static constexpr int kUnwatchedLivenessCheckMs = 2000;
    static constexpr const char* kKind = "simulated";

    // Watches dir, or registryDir() when dir is empty. When the folder cannot be had, says so once
    // on stderr and lists nothing.
    explicit RegistryDeviceSource(std::string dir = {}, std::string instancePath = kOstrelInstancePath);

    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override;
    const std::string& dir() const { return dir_; }

    // The interface name of the device-change messages for a registered button on this port.
    static std::string interfaceNameFor(const RegistryEntry& entry, const std::string& instancePath);

    ~RegistryDeviceSource() override;

private:
    class ProcessWatch;

    void rescan();
    void raise(std::uint32_t event, const RegistryEntry& entry);
    // Watches the processes of the listed entries; checks periodically only for those it cannot.
    void watchProcesses();

    std::string dir_;
    std::string instancePath_;  // the buttons whose messages carry the identity text
    QFileSystemWatcher watcher_;
    QTimer livenessCheck_;
    std::map<std::string, RegistryEntry> live_;  // by file: the entries announced and not yet removed
    std::map<long, std::unique_ptr<ProcessWatch>> processWatches_;  // by pid
};

}  // namespace ostrel
