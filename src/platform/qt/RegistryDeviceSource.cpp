#include "platform/qt/RegistryDeviceSource.h"

#include <QSocketNotifier>
#include <filesystem>
#include <iostream>
#include <set>

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "platform/qt/UsbInstancePath.h"

namespace ostrel {

namespace {

bool sameInstance(const std::string& a, const std::string& b) {
    const auto pa = parseUsbInstancePath(a);
    const auto pb = parseUsbInstancePath(b);
    if (pa && pb) return belongsTo(UsbDeviceIds{pa->vendorId, pa->productId, pa->serial}, *pb);
    return a == b;
}

// The same registration: a button that left and came back under the same file name and port (the
// two changes seen in one look) is a removal and an arrival, as its old line is gone.
bool sameRegistration(const RegistryEntry& a, const RegistryEntry& b) {
    return a.port == b.port && a.fileId == b.fileId && a.writtenNs == b.writtenNs;
}

std::map<std::string, RegistryEntry> liveEntries(const RegistryReads& reads, const std::string& dir) {
    std::map<std::string, RegistryEntry> live;
    if (dir.empty()) return live;
    for (RegistryEntry& entry : reads.list(dir))
        if (isLive(entry)) live.emplace(entry.file, std::move(entry));
    return live;
}

}  // namespace

// A pidfd of a registered simulator: readable once the process has ended.
class RegistryDeviceSource::ProcessWatch {
public:
    ProcessWatch(long pid, const std::function<void()>& onEnd) {
#if defined(__linux__) && defined(SYS_pidfd_open)
        fd_ = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
        if (fd_ < 0) return;
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, onEnd] {
            notifier_->setEnabled(false);  // stays readable: one notice is enough
            onEnd();
        });
#else
        (void)pid;
        (void)onEnd;
#endif
    }
    ~ProcessWatch() {
        notifier_.reset();
#ifdef __linux__
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;
    bool watching() const { return notifier_ != nullptr; }

private:
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

RegistryDeviceSource::RegistryDeviceSource(std::string dir, std::string instancePath, RegistryReads reads)
    : dir_(std::move(dir)), instancePath_(std::move(instancePath)), reads_(std::move(reads)) {
    try {
        if (dir_.empty()) dir_ = registryDir();
        else makeRegistryDir(dir_);
    } catch (const std::exception& e) {
        std::cerr << "ostrel: simulated buttons cannot be found: " << e.what() << std::endl;
        dir_.clear();
        return;
    }
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { rescan(); });
    watcher_.addPath(QString::fromStdString(dir_));
    live_ = liveEntries(reads_, dir_);  // present from the start: listed, not announced
    livenessCheck_.setInterval(kUnwatchedLivenessCheckMs);
    QObject::connect(&livenessCheck_, &QTimer::timeout, [this] { rescan(); });
    removalRecheck_.setSingleShot(true);
    removalRecheck_.setInterval(kRemovalRecheckMs);
    QObject::connect(&removalRecheck_, &QTimer::timeout, [this] { rescan(); });
    watchProcesses();
}

RegistryDeviceSource::~RegistryDeviceSource() = default;

void RegistryDeviceSource::watchProcesses() {
    std::map<long, std::unique_ptr<ProcessWatch>> watches;
    bool unwatched = false;
    for (const auto& [file, entry] : live_) {
        if (entry.pid == 0) {
            unwatched = true;
            continue;
        }
        auto it = processWatches_.find(entry.pid);
        auto watch = it != processWatches_.end() && it->second->watching()
                         ? std::move(it->second)
                         // The end is looked at from the loop: the notice may come while a
                         // handler of this source runs.
                         : std::make_unique<ProcessWatch>(entry.pid, [this] {
                               QMetaObject::invokeMethod(&watcher_, [this] { rescan(); }, Qt::QueuedConnection);
                           });
        unwatched = unwatched || !watch->watching();
        watches.emplace(entry.pid, std::move(watch));
    }
    processWatches_ = std::move(watches);
    if (unwatched && !livenessCheck_.isActive()) livenessCheck_.start();
    if (!unwatched) livenessCheck_.stop();
}

std::optional<std::vector<PresentDevice>> RegistryDeviceSource::enumerate(const std::string& instancePath) {
    std::vector<PresentDevice> devices;
    for (const auto& [file, entry] : liveEntries(reads_, dir_))
        if (sameInstance(entry.instance, instancePath))
            devices.push_back(PresentDevice{entry.friendly, entry.port, kKind, LocationText(entry.location)});
    return devices;
}

std::string RegistryDeviceSource::interfaceNameFor(const RegistryEntry& entry, const std::string& instancePath) {
    // Shaped like a device-interface path; the identity text marks the buttons of our instance.
    const char* identity = sameInstance(entry.instance, instancePath) ? "Ostrel" : "device";
    return std::string("\\\\?\\OSTREL-SIM#") + identity + "#" + entry.port;
}

// A listed entry that the folder's listing no longer shows is looked at once more through its own
// file before it counts as removed: a listing taken while other entries are renamed in or out, or
// one cut short by an error, can miss a file that is there, and a false removal would end a
// conversation with a button that never left.
bool RegistryDeviceSource::stillRegistered(const RegistryEntry& entry) const {
    const RegistryEntry again = reads_.read(entry.file);
    return sameRegistration(again, entry) && isLive(again);
}

void RegistryDeviceSource::rescan() {
    // A folder that was removed and made again is watched anew.
    if (watcher_.directories().isEmpty() && std::filesystem::is_directory(dir_))
        watcher_.addPath(QString::fromStdString(dir_));

    // Every look checks the folder anew (readEntries does, through its descriptor): one removed
    // and made again by somebody else lists nothing. Said once, not at every look.
    if (std::string problem = registryDirProblem(dir_); problem != reportedProblem_) {
        if (!problem.empty()) std::cerr << "ostrel: simulated buttons are not listed: " << problem << std::endl;
        reportedProblem_ = std::move(problem);
    }
    auto now = liveEntries(reads_, dir_);
    std::vector<std::pair<std::uint32_t, RegistryEntry>> changes;
    bool removed = false;
    for (const auto& [file, entry] : live_) {
        auto it = now.find(file);
        if (it == now.end() && stillRegistered(entry)) {
            now.emplace(file, entry);
            continue;
        }
        if (it == now.end() || !sameRegistration(it->second, entry)) {
            changes.emplace_back(DBT_DEVICEREMOVECOMPLETE, entry);
            removed = true;
        }
    }
    for (const auto& [file, entry] : now) {
        auto it = live_.find(file);
        if (it == live_.end() || !sameRegistration(it->second, entry)) changes.emplace_back(DBT_DEVICEARRIVAL, entry);
    }
    live_ = std::move(now);
    watchProcesses();
    // Should a removal still have been false, the second look brings the arrival that undoes it;
    // nothing else would look at an unchanged folder again.
    if (removed) removalRecheck_.start();
    for (const auto& [event, entry] : changes) raise(event, entry);
}

void RegistryDeviceSource::raise(std::uint32_t event, const RegistryEntry& entry) {
    if (auto handler = onDeviceChange)
        handler(DeviceChangeMessage{event, DBT_DEVTYP_DEVICEINTERFACE, interfaceNameFor(entry, instancePath_)});
}

}  // namespace ostrel
