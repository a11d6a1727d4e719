#include "platform/qt/UdevDeviceSource.h"

#include <libudev.h>
#include <unistd.h>

#include <cstring>
#include <iostream>

namespace ostrel {

namespace {

constexpr const char* kTtySubsystem = "tty";

std::string text(const char* value) { return value ? std::string(value) : std::string(); }

// Frees a udev_device when leaving scope.
struct DeviceRef {
    udev_device* device;
    ~DeviceRef() {
        if (device) udev_device_unref(device);
    }
};

}  // namespace

UsbDeviceIds usbIdsOf(udev_device* tty) {
    UsbDeviceIds ids{text(udev_device_get_property_value(tty, "ID_VENDOR_ID")),
                     text(udev_device_get_property_value(tty, "ID_MODEL_ID")),
                     text(udev_device_get_property_value(tty, "ID_SERIAL_SHORT"))};
    if (!ids.vendorId.empty() && !ids.productId.empty()) return ids;
    // No udev database: ask the USB device the tty hangs off (owned by tty, not unreferenced).
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
    if (!usb) return {};
    return UsbDeviceIds{text(udev_device_get_sysattr_value(usb, "idVendor")),
                        text(udev_device_get_sysattr_value(usb, "idProduct")),
                        text(udev_device_get_sysattr_value(usb, "serial"))};
}

std::string usbLocationOf(udev_device* tty) {
    // The USB device's kernel name is its bus and chain of hub ports ("1-1.4.2"): it names the
    // socket, not the button, and stays when the button comes back under another tty.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
    return usb ? LocationText(text(udev_device_get_sysname(usb))) : std::string();
}

UdevDeviceSource::UdevDeviceSource(std::string instancePath) : instancePath_(std::move(instancePath)) {
    udev_ = udev_new();
    if (!udev_) {
        complainOnce("udev is not available");
        return;
    }
    startMonitor();
}

UdevDeviceSource::~UdevDeviceSource() {
    notifier_.reset();
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

void UdevDeviceSource::complainOnce(const std::string& what) {
    if (complained_) return;
    complained_ = true;
    std::cerr << "ostrel: plugged-in buttons cannot be found: " << what << std::endl;
}

void UdevDeviceSource::startMonitor() {
    // The "udev" monitor reports a device after udevd has set it up; without udevd it stays silent.
    monitorName_ = ::access(kUdevControlSocket, F_OK) == 0 ? "udev" : "kernel";
    monitor_ = udev_monitor_new_from_netlink(udev_, monitorName_.c_str());
    if (monitor_ && (udev_monitor_filter_add_match_subsystem_devtype(monitor_, kTtySubsystem, nullptr) < 0 ||
                     udev_monitor_enable_receiving(monitor_) < 0)) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
    if (!monitor_) {
        complainOnce("no udev monitor; buttons plugged in later will not be noticed");
        monitorName_.clear();
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { onMonitorReadable(); });
}

std::optional<std::vector<PresentDevice>> UdevDeviceSource::enumerate(const std::string& instancePath) {
    std::vector<PresentDevice> devices;
    const auto wanted = parseUsbInstancePath(instancePath);
    if (!udev_ || !wanted) return devices;

    udev_enumerate* scan = udev_enumerate_new(udev_);
    if (!scan || udev_enumerate_add_match_subsystem(scan, kTtySubsystem) < 0 || udev_enumerate_scan_devices(scan) < 0) {
        complainOnce("the tty devices cannot be listed");
        if (scan) udev_enumerate_unref(scan);
        // A failed listing says nothing of what is plugged in: not an empty list.
        return std::nullopt;
    }
    for (udev_list_entry* item = udev_enumerate_get_list_entry(scan); item; item = udev_list_entry_get_next(item)) {
        DeviceRef tty{udev_device_new_from_syspath(udev_, udev_list_entry_get_name(item))};
        if (!tty.device) continue;
        const std::string node = text(udev_device_get_devnode(tty.device));
        if (node.empty() || !belongsTo(usbIdsOf(tty.device), *wanted)) continue;
        devices.push_back(PresentDevice{friendlyNameFor(node), node, kKind, usbLocationOf(tty.device)});
        known_[node] = true;
    }
    udev_enumerate_unref(scan);
    return devices;
}

void UdevDeviceSource::onMonitorReadable() {
    const auto wanted = parseUsbInstancePath(instancePath_);
    // Drain what has arrived: the socket does not block.
    for (;;) {
        DeviceRef device{udev_monitor_receive_device(monitor_)};
        if (!device.device) break;
        const std::string action = text(udev_device_get_action(device.device));
        const std::string node = text(udev_device_get_devnode(device.device));
        if (node.empty()) continue;
        std::uint32_t event = 0;
        bool isButton = false;
        if (action == "add") {
            event = DBT_DEVICEARRIVAL;
            isButton = wanted && belongsTo(usbIdsOf(device.device), *wanted);
            known_[node] = isButton;
        } else if (action == "remove") {
            event = DBT_DEVICEREMOVECOMPLETE;
            // Gone from sysfs by now: remember what it was, or read what the event still carries.
            auto it = known_.find(node);
            isButton = it != known_.end() ? it->second : wanted && belongsTo(usbIdsOf(device.device), *wanted);
            if (it != known_.end()) known_.erase(it);
        } else {
            continue;
        }
        if (auto handler = onDeviceChange)
            handler(DeviceChangeMessage{event, DBT_DEVTYP_DEVICEINTERFACE, interfaceNameFor(node, isButton)});
    }
}

std::string UdevDeviceSource::friendlyNameFor(const std::string& deviceNode) {
    return "Ostrel alarm button (" + deviceNode + ")";
}

std::string UdevDeviceSource::interfaceNameFor(const std::string& deviceNode, bool isButton) {
    return std::string("\\\\?\\USB#") + (isButton ? "Ostrel" : "tty") + "#" + deviceNode;
}

}  // namespace ostrel
