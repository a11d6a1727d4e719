#include "production/PortChoice.h"

#ifdef _WIN32
#include <windows.h>

#include "common/win32/WideText.h"
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <utility>

namespace ostrel::production {

namespace {

// The same device node under two names (a symbolic link such as /dev/serial/by-id/...) counts as
// the same port.
bool SamePort(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ea;
    std::error_code eb;
    const auto ca = std::filesystem::canonical(a, ea);
    const auto cb = std::filesystem::canonical(b, eb);
    return !ea && !eb && ca == cb;
}

// A port given by hand: a device node on Linux, a device name Windows knows (COM7) on Windows.
bool IsCharacterDevice(const std::string& path) {
#ifdef _WIN32
    // The port exists when it opens as a character device, or when another program has it open.
    const std::wstring device = win32::WideFromUtf8(path.rfind("\\\\.\\", 0) == 0 ? path : "\\\\.\\" + path);
    HANDLE handle = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_ACCESS_DENIED;
    const bool isCharacterDevice = GetFileType(handle) == FILE_TYPE_CHAR;
    CloseHandle(handle);
    return isCharacterDevice;
#else
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
#endif
}

// The port's device node is still there, looked up without opening the port: a node on Linux, a
// device name (COM7) on Windows.
bool PortNodeExists(const std::string& portName) {
#ifdef _WIN32
    const std::string name = portName.rfind("\\\\.\\", 0) == 0 ? portName.substr(4) : portName;
    wchar_t target[MAX_PATH];
    return QueryDosDeviceW(win32::WideFromUtf8(name).c_str(), target, MAX_PATH) != 0;
#else
    return IsCharacterDevice(portName);
#endif
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string PresentList(const std::vector<PresentDevice>& devices) {
    std::string text;
    for (const PresentDevice& device : devices) text += "\n  " + DeviceListLine(device);
    return text;
}

}  // namespace

std::string DeviceListLine(const PresentDevice& device) {
    return device.portName + "\t" + device.friendlyName + "\t" + device.kind;
}

PortChoice ChoosePort(DeviceSource& source, const std::string& instancePath, const std::string& requestedPort) {
    const std::vector<PresentDevice> devices = source.enumerate(instancePath).value_or(std::vector<PresentDevice>{});
    PortChoice choice;
    if (!requestedPort.empty()) {
        for (const PresentDevice& device : devices)
            if (SamePort(device.portName, requestedPort)) {
                choice.device = device;
                return choice;
            }
        if (IsCharacterDevice(requestedPort)) {
            choice.device = PresentDevice{"Ostrel button (" + requestedPort + ")", requestedPort, kDirectPortKind};
            return choice;
        }
        choice.problem = "no button on " + requestedPort;
        if (!devices.empty()) choice.problem += "; buttons present:" + PresentList(devices);
        return choice;
    }
    if (devices.empty()) {
        choice.problem = "no button found (plug one in, or start ostrel-sim)";
    } else if (devices.size() > 1) {
        choice.problem = "several buttons found; choose one with --port:" + PresentList(devices);
    } else {
        choice.device = devices.front();
    }
    return choice;
}

PortsChoice ChoosePorts(DeviceSource& source, const std::string& instancePath,
                        const std::vector<std::string>& requestedPorts, bool all) {
    PortsChoice choice;
    if (all) {
        choice.devices = source.enumerate(instancePath).value_or(std::vector<PresentDevice>{});
        if (choice.devices.empty()) choice.problem = "no button found (plug one in, or start ostrel-sim)";
        return choice;
    }
    for (const std::string& port : requestedPorts) {
        PortChoice one = ChoosePort(source, instancePath, port);
        if (!one.device) {
            choice.devices.clear();
            choice.problem = one.problem;
            return choice;
        }
        const bool twice = std::any_of(choice.devices.begin(), choice.devices.end(), [&](const PresentDevice& d) {
            return SamePort(d.portName, one.device->portName);
        });
        if (!twice) choice.devices.push_back(*one.device);
    }
    return choice;
}

ChosenPortSource::ChosenPortSource(DeviceSource& inner, std::optional<PresentDevice> pinned,
                                   std::optional<PresentDevice> firstAnswer)
    : inner_(inner), pinned_(std::move(pinned)), firstAnswer_(std::move(firstAnswer)) {
    inner_.onDeviceChange = [this](const DeviceChangeMessage& message) {
        // Every source names the port at the end of a message's interface name.
        if (pinned_ && !EndsWith(message.interfaceName, pinned_->portName)) return;
        if (onDeviceChange) onDeviceChange(message);
    };
}

ChosenPortSource::~ChosenPortSource() { inner_.onDeviceChange = nullptr; }

std::optional<std::vector<PresentDevice>> ChosenPortSource::enumerate(const std::string& instancePath) {
    if (firstAnswer_) {
        const PresentDevice chosen = *std::exchange(firstAnswer_, std::nullopt);
        if (PortNodeExists(chosen.portName)) return std::vector<PresentDevice>{chosen};
        // Gone since it was chosen: a real scan says what is there now.
    }
    auto devices = inner_.enumerate(instancePath);
    if (!pinned_) return devices;
    std::vector<PresentDevice> chosen;
    if (devices)
        for (const PresentDevice& device : *devices)
            if (SamePort(device.portName, pinned_->portName)) chosen.push_back(device);
    // A port given by hand is listed while its device node exists.
    if (chosen.empty() && pinned_->kind == kDirectPortKind && IsCharacterDevice(pinned_->portName))
        chosen.push_back(*pinned_);
    return chosen;
}

PinnedTap::PinnedTap(std::unique_ptr<DeviceSource> tap, const PresentDevice& button)
    : tap_(std::move(tap)), pinned_(*tap_, button, button) {
    pinned_.onDeviceChange = [this](const DeviceChangeMessage& message) {
        if (onDeviceChange) onDeviceChange(message);
    };
}

std::optional<std::vector<PresentDevice>> PinnedTap::enumerate(const std::string& instancePath) {
    return pinned_.enumerate(instancePath);
}

}  // namespace ostrel::production
