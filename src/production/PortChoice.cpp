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

#include "common/SafeText.h"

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
    // Names from the system or a registry file, shown safe; the tabs are the columns.
    std::string line = SafeText(device.portName) + "\t" + SafeText(device.friendlyName) + "\t" + SafeText(device.kind);
    if (!device.location.empty()) line += "\t" + SafeText(device.location);
    return line;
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

bool ButtonTrail::isHere(const PresentDevice& device) const {
    if (!button.location.empty() && !device.location.empty()) return device.location == button.location;
    return SamePort(device.portName, button.portName);
}

std::string ButtonTrail::strangersText() const {
    std::string text;
    for (const PresentDevice& other : strangers) {
        text += text.empty() ? "another button (" : "; another button (";
        if (!other.location.empty()) text += "location " + other.location + ", ";
        text += other.portName + ") appeared in its place";
    }
    return text;
}

ChosenPortSource::ChosenPortSource(DeviceSource& inner, std::optional<PresentDevice> pinned,
                                   std::optional<PresentDevice> firstAnswer)
    : inner_(inner) {
    if (pinned) {
        trail_ = std::make_shared<ButtonTrail>(*pinned);
        // The choice's answer stands for the first look only when it is the pinned button.
        trail_->justChosen = firstAnswer && trail_->isHere(*firstAnswer);
        if (trail_->justChosen) trail_->button = *firstAnswer;
    } else {
        firstAnswer_ = std::move(firstAnswer);
    }
    listen();
}

ChosenPortSource::ChosenPortSource(DeviceSource& inner, std::shared_ptr<ButtonTrail> trail)
    : inner_(inner), trail_(std::move(trail)) {
    listen();
}

void ChosenPortSource::listen() {
    inner_.onDeviceChange = [this](const DeviceChangeMessage& message) {
        if (trail_) {
            // Every source names the port at the end of a message's interface name. Messages about
            // the button's port pass; while it is away an arrival anywhere may be it coming back
            // under another name, and the controller's look then lists only it.
            const bool aboutItsPort = EndsWith(message.interfaceName, trail_->button.portName);
            if (aboutItsPort && message.event == DBT_DEVICEREMOVECOMPLETE) away_ = true;
            if (!aboutItsPort && !(away_ && message.event == DBT_DEVICEARRIVAL)) return;
        }
        if (onDeviceChange) onDeviceChange(message);
    };
}

ChosenPortSource::~ChosenPortSource() { inner_.onDeviceChange = nullptr; }

std::optional<std::vector<PresentDevice>> ChosenPortSource::enumerate(const std::string& instancePath) {
    if (!trail_) {
        if (firstAnswer_) {
            const PresentDevice chosen = *std::exchange(firstAnswer_, std::nullopt);
            if (PortNodeExists(chosen.portName)) return std::vector<PresentDevice>{chosen};
            // Gone since it was chosen: a real scan says what is there now.
        }
        return inner_.enumerate(instancePath);
    }
    ButtonTrail& trail = *trail_;
    if (std::exchange(trail.justChosen, false) && PortNodeExists(trail.button.portName))
        return std::vector<PresentDevice>{trail.button};
    const auto devices = inner_.enumerate(instancePath);
    // A listing that failed says nothing about the button: no change.
    if (!devices) return devices;
    std::vector<PresentDevice> chosen;
    for (const PresentDevice& device : *devices)
        if (trail.isHere(device)) chosen.push_back(device);
    // A port given by hand is listed while its device node exists.
    if (chosen.empty() && trail.button.kind == kDirectPortKind && IsCharacterDevice(trail.button.portName))
        chosen.push_back(trail.button);
    away_ = chosen.empty();
    if (!chosen.empty()) {
        // Followed to where it is now (a new port name after it re-enumerated).
        trail.button.portName = chosen.front().portName;
        trail.button.friendlyName = chosen.front().friendlyName;
        chosen.resize(1);
        return chosen;
    }
    for (const PresentDevice& device : *devices) {
        const bool known = std::any_of(trail.strangers.begin(), trail.strangers.end(), [&](const PresentDevice& s) {
            return s.portName == device.portName && s.location == device.location;
        });
        if (!known && SamePort(device.portName, trail.button.portName)) trail.strangers.push_back(device);
    }
    return chosen;
}

PinnedTap::PinnedTap(std::unique_ptr<DeviceSource> tap, std::shared_ptr<ButtonTrail> trail)
    : tap_(std::move(tap)), pinned_(*tap_, std::move(trail)) {
    pinned_.onDeviceChange = [this](const DeviceChangeMessage& message) {
        if (onDeviceChange) onDeviceChange(message);
    };
}

std::optional<std::vector<PresentDevice>> PinnedTap::enumerate(const std::string& instancePath) {
    return pinned_.enumerate(instancePath);
}

}  // namespace ostrel::production
