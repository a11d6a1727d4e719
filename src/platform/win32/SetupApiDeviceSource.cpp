/*
 * A message-only window, whose class is registered once per process, receives WM_DEVICECHANGE. The
 * constructor stores this in the window's user data, and the static WindowProcedure reads it back
 * to call onDeviceChange with the message decoded by MessageFrom. enumerate does not use the
 * window: it asks SetupAPI for the present devices under the given enumerator and reads each one's
 * friendly name, the COM port parsed from that name, and its location. Construction throws if
 * class registration, window creation or notification registration fails.
 */
#include "platform/win32/SetupApiDeviceSource.h"

#include <dbt.h>
#include <setupapi.h>

#include <stdexcept>

#include "common/win32/WideText.h"
#include "platform/FriendlyName.h"

namespace ostrel::win32 {

namespace {

constexpr const wchar_t* kWindowClassName = L"OstrelDeviceWindow";
// A friendly name longer than this is cut; a button's is a few dozen characters.
constexpr DWORD kFriendlyNameChars = 257;
constexpr const char* kUsbDeviceKind = "usb";

ATOM RegisterWindowClass(WNDPROC procedure) {
    // The static is initialised on the first call only, so later calls return the same atom and
    // ignore their procedure argument; a failed registration stays 0 for every later call.
    static const ATOM atom = [procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClassName;
        return RegisterClassExW(&windowClass);
    }();
    return atom;
}

// Reads SPDRP_FRIENDLYNAME; a device without one (or a failed read) has an empty name.
std::string FriendlyNameOf(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    wchar_t name[kFriendlyNameChars] = {};
    DWORD type = 0;
    // One wchar_t less than the buffer is offered, so the last element stays zero: 257 elements of
    // storage, at most 256 written, and wcsnlen always finds an end.
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_FRIENDLYNAME, &type,
                                           reinterpret_cast<BYTE*>(name), sizeof name - sizeof name[0], nullptr))
        return {};
    return Utf8FromWide(std::wstring_view(name, wcsnlen(name, kFriendlyNameChars - 1)));
}

#ifndef SPDRP_LOCATION_PATHS
// Used only when the platform headers lack the name.
#define SPDRP_LOCATION_PATHS 0x00000023
#endif

// The first of SPDRP_LOCATION_PATHS ("PCIROOT(0)#PCI(1400)#USBROOT(0)#USB(2)#USB(4)"): the hub ports
// the button is plugged into, the same when it comes back under another COM port. Empty when the
// system does not tell.
std::string LocationOf(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    wchar_t paths[kFriendlyNameChars] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, SPDRP_LOCATION_PATHS, &type,
                                           reinterpret_cast<BYTE*>(paths), sizeof paths - sizeof paths[0], nullptr))
        return {};
    // The property is a list of strings separated by NULs, and wcsnlen stops at the first NUL, so
    // only the first path reaches LocationText. A list too long for the buffer makes the read fail
    // and gives an empty location.
    return LocationText(Utf8FromWide(std::wstring_view(paths, wcsnlen(paths, kFriendlyNameChars - 1))));
}

}  // namespace

SetupApiDeviceSource::SetupApiDeviceSource() {
    if (RegisterWindowClass(&SetupApiDeviceSource::WindowProcedure) == 0)
        throw std::runtime_error("the device window class cannot be registered: " + SystemErrorText(GetLastError()));
    window_ = CreateWindowExW(0, kWindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr)
        throw std::runtime_error("the device window cannot be created: " + SystemErrorText(GetLastError()));
    // Set after creation, so messages sent during CreateWindowExW find a zero user pointer and the
    // procedure passes them by.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    // Interfaces of every class: the button's own interface class is not known in advance.
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // With DEVICE_NOTIFY_ALL_INTERFACE_CLASSES the filter's class field is ignored, so the zeroed
    // filter is enough.
    registration_ = RegisterDeviceNotificationW(window_, &filter,
                                                DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
    if (registration_ == nullptr) {
        // The error is read before DestroyWindow, which may overwrite the last error.
        const DWORD error = GetLastError();
        DestroyWindow(window_);
        throw std::runtime_error("the device window cannot register for device broadcasts: " + SystemErrorText(error));
    }
}

SetupApiDeviceSource::~SetupApiDeviceSource() {
    if (registration_ != nullptr)
        UnregisterDeviceNotification(registration_);
    if (window_ != nullptr) {
        // The pointer is cleared before DestroyWindow, so any WM_DEVICECHANGE handled during
        // destruction finds no source.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

std::optional<std::vector<PresentDevice>> SetupApiDeviceSource::enumerate(const std::string& instancePath) {
    const std::wstring enumerator = WideFromUtf8(instancePath);
    HDEVINFO devices = SetupDiGetClassDevsW(nullptr, enumerator.c_str(), nullptr,
                                            DIGCF_PRESENT | DIGCF_ALLCLASSES | DIGCF_DEVICEINTERFACE);
    // A failed query gives nullopt, which callers can tell apart from an empty list of present
    // devices.
    if (devices == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::vector<PresentDevice> present;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    // The loop ends at the first index past the last device. Every device is listed, including one
    // without a friendly name, which gets an empty port.
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        PresentDevice found;
        found.friendlyName = FriendlyNameOf(devices, device);
        // Empty when the name holds no "COM": the controller then cannot open it and polls on.
        found.portName = portNameFromFriendlyName(found.friendlyName).value_or(std::string());
        found.kind = kUsbDeviceKind;
        found.location = LocationOf(devices, device);
        present.push_back(std::move(found));
    }
    SetupDiDestroyDeviceInfoList(devices);
    return present;
}

DeviceChangeMessage SetupApiDeviceSource::MessageFrom(WPARAM event, LPARAM header) {
    DeviceChangeMessage message;
    message.event = static_cast<std::uint32_t>(event);
    const auto* broadcast = reinterpret_cast<const DEV_BROADCAST_HDR*>(header);
    if (broadcast == nullptr)
        return message;
    message.deviceType = broadcast->dbch_devicetype;
    // Other broadcasts keep the event and device type with an empty name. Example: a dbch_size 40
    // bytes past dbcc_name gives maxChars 20, so reading stops at the first NUL or at 20
    // characters.
    if (broadcast->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE &&
        broadcast->dbch_size > offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) {
        const auto* deviceInterface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
        // The name fills the rest of the broadcast and ends with a NUL; never read past either.
        const std::size_t maxChars =
            (broadcast->dbch_size - offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) / sizeof(wchar_t);
        message.interfaceName = Utf8FromWide(
            std::wstring_view(deviceInterface->dbcc_name, wcsnlen(deviceInterface->dbcc_name, maxChars)));
    }
    return message;
}

LRESULT CALLBACK SetupApiDeviceSource::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DEVICECHANGE) {
        auto* source = reinterpret_cast<SetupApiDeviceSource*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (source != nullptr && source->onDeviceChange)
            source->onDeviceChange(MessageFrom(wParam, lParam));
        // TRUE is returned for every WM_DEVICECHANGE, which also grants any query request such as
        // a query-remove.
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace ostrel::win32
