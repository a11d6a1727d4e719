#pragma once
// Plugged-in buttons, found through udev: tty devices whose USB vendor id, product id and serial
// belong to the instance path. The ids come from udev's properties, or, where the udev database
// is missing, from the sysfs attributes of the USB device above the tty. Hot-plug comes from a
// udev monitor: the "udev" one when udevd runs (the device node is ready when the arrival is
// seen), the kernel's otherwise. Where udev cannot be used at all, the source says so once on
// stderr and lists nothing.

#include <QSocketNotifier>
#include <map>
#include <memory>
#include <string>

#include "platform/DeviceRegistry.h"
#include "platform/DeviceSource.h"
#include "platform/qt/UsbInstancePath.h"

struct udev;
struct udev_monitor;
struct udev_device;

namespace ostrel {

class UdevDeviceSource final : public DeviceSource {
public:
    static constexpr const char* kKind = "usb";
    static constexpr const char* kUdevControlSocket = "/run/udev/control";  // present while udevd runs

    explicit UdevDeviceSource(std::string instancePath = kOstrelInstancePath);
    ~UdevDeviceSource() override;
    UdevDeviceSource(const UdevDeviceSource&) = delete;
    UdevDeviceSource& operator=(const UdevDeviceSource&) = delete;

    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override;

    // Whether hot-plug messages can be had, and from which monitor ("udev" or "kernel").
    bool monitoring() const { return monitor_ != nullptr; }
    const std::string& monitorName() const { return monitorName_; }

    static std::string friendlyNameFor(const std::string& deviceNode);
    // Interface names of the messages: buttons of the instance path carry the identity text.
    static std::string interfaceNameFor(const std::string& deviceNode, bool isButton);

private:
    void startMonitor();
    void onMonitorReadable();
    void complainOnce(const std::string& what);

    std::string instancePath_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::string monitorName_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::map<std::string, bool> known_;  // device node -> is a button, for naming removals
    bool complained_ = false;
};

// The USB ids of a tty device, from udev properties or the USB parent's sysfs attributes.
UsbDeviceIds usbIdsOf(udev_device* tty);
// The USB location (hub port path) of the device a tty hangs off; empty when it has none.
std::string usbLocationOf(udev_device* tty);

}  // namespace ostrel
