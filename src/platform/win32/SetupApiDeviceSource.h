#pragma once
// Where buttons are found on Windows: SetupAPI lists the present devices under the button's USB
// instance path with their friendly names ("Ostrel alarm button (COM12)"), and a message-only
// window registered with RegisterDeviceNotification for the device interfaces of every class turns
// WM_DEVICECHANGE into DeviceChangeMessage {event, device type, interface name}. The window lives
// on the thread that made the source; the event loop that runs there delivers its messages.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/DeviceSource.h"

namespace ostrel::win32 {

class SetupApiDeviceSource final : public DeviceSource {
public:
    // Creates the window and registers it. Throws std::runtime_error when Windows refuses either.
    SetupApiDeviceSource();
    ~SetupApiDeviceSource() override;
    SetupApiDeviceSource(const SetupApiDeviceSource&) = delete;
    SetupApiDeviceSource& operator=(const SetupApiDeviceSource&) = delete;

    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override;

    // The device window, to which Windows sends WM_DEVICECHANGE.
    HWND window() const { return window_; }

    // The message a WM_DEVICECHANGE carries; lParam may be 0 (no header) for events without one.
    static DeviceChangeMessage MessageFrom(WPARAM event, LPARAM header);

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    HDEVNOTIFY registration_ = nullptr;
};

}  // namespace ostrel::win32
