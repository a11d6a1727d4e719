#include "platform/qt/RegistryDeviceSource.h"

#include <filesystem>
#include <iostream>
#include <set>

#include "platform/qt/UsbInstancePath.h"

namespace ostrel {

namespace {

bool sameInstance(const std::string& a, const std::string& b) {
    const auto pa = parseUsbInstancePath(a);
    const auto pb = parseUsbInstancePath(b);
    if (pa && pb) return belongsTo(UsbDeviceIds{pa->vendorId, pa->productId, pa->serial}, *pb);
    return a == b;
}

std::map<std::string, RegistryEntry> liveEntries(const std::string& dir) {
    std::map<std::string, RegistryEntry> live;
    if (dir.empty()) return live;
    for (RegistryEntry& entry : readEntries(dir))
        if (isLive(entry)) live.emplace(entry.file, std::move(entry));
    return live;
}

}  // namespace

RegistryDeviceSource::RegistryDeviceSource(std::string dir, std::string instancePath)
    : dir_(std::move(dir)), instancePath_(std::move(instancePath)) {
    try {
        if (dir_.empty()) dir_ = registryDir();
        else std::filesystem::create_directories(dir_);
    } catch (const std::exception& e) {
        std::cerr << "ostrel: simulated buttons cannot be found: " << e.what() << std::endl;
        dir_.clear();
        return;
    }
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { rescan(); });
    watcher_.addPath(QString::fromStdString(dir_));
    live_ = liveEntries(dir_);  // present from the start: listed, not announced
    livenessCheck_.setInterval(kLivenessCheckMs);
    QObject::connect(&livenessCheck_, &QTimer::timeout, [this] { rescan(); });
    livenessCheck_.start();
}

std::optional<std::vector<PresentDevice>> RegistryDeviceSource::enumerate(const std::string& instancePath) {
    std::vector<PresentDevice> devices;
    for (const auto& [file, entry] : liveEntries(dir_))
        if (sameInstance(entry.instance, instancePath))
            devices.push_back(PresentDevice{entry.friendly, entry.port, kKind});
    return devices;
}

std::string RegistryDeviceSource::interfaceNameFor(const RegistryEntry& entry, const std::string& instancePath) {
    // Shaped like a device-interface path; the identity text marks the buttons of our instance.
    const char* identity = sameInstance(entry.instance, instancePath) ? "Ostrel" : "device";
    return std::string("\\\\?\\OSTREL-SIM#") + identity + "#" + entry.port;
}

void RegistryDeviceSource::rescan() {
    // A folder that was removed and made again is watched anew.
    if (watcher_.directories().isEmpty() && std::filesystem::is_directory(dir_))
        watcher_.addPath(QString::fromStdString(dir_));

    auto now = liveEntries(dir_);
    std::vector<std::pair<std::uint32_t, RegistryEntry>> changes;
    for (const auto& [file, entry] : live_) {
        auto it = now.find(file);
        if (it == now.end() || it->second.port != entry.port) changes.emplace_back(DBT_DEVICEREMOVECOMPLETE, entry);
    }
    for (const auto& [file, entry] : now) {
        auto it = live_.find(file);
        if (it == live_.end() || it->second.port != entry.port) changes.emplace_back(DBT_DEVICEARRIVAL, entry);
    }
    live_ = std::move(now);
    for (const auto& [event, entry] : changes) raise(event, entry);
}

void RegistryDeviceSource::raise(std::uint32_t event, const RegistryEntry& entry) {
    if (auto handler = onDeviceChange)
        handler(DeviceChangeMessage{event, DBT_DEVTYP_DEVICEINTERFACE, interfaceNameFor(entry, instancePath_)});
}

}  // namespace ostrel
