#pragma once
// Simulated buttons, found through the registry folder (platform/DeviceRegistry.h). A file that
// appears raises an arrival, one that goes away a removal, shaped like a plugged-in button's
// device-interface broadcasts and named after the identity text "Ostrel". A registered simulator
// that was killed (its process or its port gone) is not listed, and its disappearance is raised
// as a removal once. The kernel tells of every change: the folder through QFileSystemWatcher, a
// simulator's death through a pidfd of its process, so that an idle program is not woken. Only an
// entry whose process cannot be watched so (no pid in its file, or a kernel without pidfd) is
// checked every few seconds, and only while it is listed. A removal is confirmed through the entry's
// own file before it is raised, and the folder is looked at once more a moment later.

#include <QFileSystemWatcher>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/DeviceRegistry.h"
#include "platform/DeviceSource.h"

namespace ostrel {

// How the folder is read: the registry's own functions, or a test's that fail on purpose.
struct RegistryReads {
    std::function<std::vector<RegistryEntry>(const std::string& dir)> list = readEntries;
    std::function<RegistryEntry(const std::string& file)> read = readEntry;
};

class RegistryDeviceSource final : public DeviceSource {
public:
    // How soon a killed simulator that cannot be watched through its process counts as removed.
    static constexpr int kUnwatchedLivenessCheckMs = 2000;
    // How soon after a removal the folder is looked at once more.
    static constexpr int kRemovalRecheckMs = 1000;
    static constexpr const char* kKind = "simulated";

    // Watches dir, or registryDir() when dir is empty (made 0700 when missing). When the folder
    // cannot be had, or is no private folder of this user, says so once on stderr and lists
    // nothing; the folder is checked again at every look, not only here.
    explicit RegistryDeviceSource(std::string dir = {}, std::string instancePath = kOstrelInstancePath,
                                  RegistryReads reads = {});

    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override;
    const std::string& dir() const { return dir_; }

    // The interface name of the device-change messages for a registered button on this port.
    static std::string interfaceNameFor(const RegistryEntry& entry, const std::string& instancePath);

    ~RegistryDeviceSource() override;

private:
    class ProcessWatch;

    void rescan();
    bool stillRegistered(const RegistryEntry& entry) const;
    void raise(std::uint32_t event, const RegistryEntry& entry);
    // Watches the processes of the listed entries; checks periodically only for those it cannot.
    void watchProcesses();

    std::string dir_;
    std::string instancePath_;  // the buttons whose messages carry the identity text
    RegistryReads reads_;
    QFileSystemWatcher watcher_;
    QTimer livenessCheck_;
    QTimer removalRecheck_;  // single shot, after a removal
    std::string reportedProblem_;  // what was last said about the folder (empty: it is fine)
    std::map<std::string, RegistryEntry> live_;  // by file: the entries announced and not yet removed
    std::map<long, std::unique_ptr<ProcessWatch>> processWatches_;  // by pid
};

}  // namespace ostrel
