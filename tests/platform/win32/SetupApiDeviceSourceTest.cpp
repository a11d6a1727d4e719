// The device window: WM_DEVICECHANGE as Windows sends it (a filled DEV_BROADCAST_DEVICEINTERFACE)
// becomes the DeviceChangeMessage the controller tests, and the controller reacts to the button's
// arrival only.

// dbt.h defines the DBT_ names as macros; the platform header declares them as constants first.
#include "platform/win32/SetupApiDeviceSource.h"

#include <dbt.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/WideText.h"
#include "controller/AlarmButtonController.h"
#include "controller/ControllerTimings.h"
#include "platform/DeviceRegistry.h"
#include "platform/testing/ManualEventLoop.h"
#include "platform/testing/MemorySerialLink.h"

using namespace ostrel;
using namespace ostrel::win32;

namespace {

constexpr const wchar_t* kButtonInterface =
    L"\\\\?\\USB#VID_FFFF&PID_0005#Ostrel#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
constexpr const wchar_t* kOtherInterface =
    L"\\\\?\\USB#VID_046D&PID_C52B#Receiver#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";

// A device-interface broadcast as Windows builds it: the header, the class and the name with its
// NUL, dbcc_size covering all of it.
std::vector<unsigned char> InterfaceBroadcast(const std::wstring& name) {
    const std::size_t size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (name.size() + 1) * sizeof(wchar_t);
    std::vector<unsigned char> bytes(std::max(size, sizeof(DEV_BROADCAST_DEVICEINTERFACE_W)), 0);
    auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(bytes.data());
    broadcast->dbcc_size = static_cast<DWORD>(size);
    broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    std::memcpy(broadcast->dbcc_name, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    return bytes;
}

LPARAM AsParameter(std::vector<unsigned char>& bytes) { return reinterpret_cast<LPARAM>(bytes.data()); }

// What the window hears, sent as Windows sends it.
DeviceChangeMessage Deliver(SetupApiDeviceSource& source, WPARAM event, LPARAM header) {
    DeviceChangeMessage received;
    int count = 0;
    source.onDeviceChange = [&](const DeviceChangeMessage& message) {
        received = message;
        ++count;
    };
    EXPECT_EQ(SendMessageW(source.window(), WM_DEVICECHANGE, event, header), TRUE);
    EXPECT_EQ(count, 1);
    return received;
}

}  // namespace

TEST(SetupApiDeviceSource, DeviceChangeMessagesCarryEventDeviceTypeAndInterfaceName) {
    SetupApiDeviceSource source;
    auto button = InterfaceBroadcast(kButtonInterface);
    auto other = InterfaceBroadcast(kOtherInterface);
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    volume.dbcv_unitmask = 1u << 4;  // E:

    struct Case {
        const char* what;
        WPARAM event;
        LPARAM header;
        DeviceChangeMessage expected;
    };
    const std::string buttonName = Utf8FromWide(kButtonInterface);
    const Case cases[] = {
        {"the button arrives", DBT_DEVICEARRIVAL, AsParameter(button),
         {DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, buttonName}},
        {"the button leaves", DBT_DEVICEREMOVECOMPLETE, AsParameter(button),
         {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_DEVICEINTERFACE, buttonName}},
        {"another device", DBT_DEVICEARRIVAL, AsParameter(other),
         {DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, Utf8FromWide(kOtherInterface)}},
        {"a volume: no interface name", DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume),
         {DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, ""}},
        {"no header at all", DBT_DEVNODES_CHANGED, 0, {DBT_DEVNODES_CHANGED, 0, ""}},
    };
    for (const Case& c : cases) {
        const DeviceChangeMessage got = Deliver(source, c.event, c.header);
        EXPECT_EQ(got.event, c.expected.event) << c.what;
        EXPECT_EQ(got.deviceType, c.expected.deviceType) << c.what;
        EXPECT_EQ(got.interfaceName, c.expected.interfaceName) << c.what;
    }
}

TEST(SetupApiDeviceSource, ANameWithoutItsClosingNulIsReadOnlyUpToTheBroadcastsEnd) {
    SetupApiDeviceSource source;
    auto bytes = InterfaceBroadcast(L"Ostrel-and-more");
    auto* broadcast = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(bytes.data());
    // The size says the name is six characters long and has no NUL inside them.
    broadcast->dbcc_size = static_cast<DWORD>(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + 6 * sizeof(wchar_t));
    EXPECT_EQ(Deliver(source, DBT_DEVICEARRIVAL, AsParameter(bytes)).interfaceName, "Ostrel");
}

TEST(SetupApiDeviceSource, WithoutTheButtonPluggedInNothingIsListed) {
    // Wine (and a PC without the button) has no device under the instance path; whether SetupAPI
    // gives an empty list or none at all, no button may appear.
    SetupApiDeviceSource source;
    const auto devices = source.enumerate(kOstrelInstancePath);
    if (devices) {
        EXPECT_TRUE(devices->empty());
    }
}

namespace {

// Counts the controller's discovery passes on the way to the real source.
class CountingSource final : public DeviceSource {
public:
    explicit CountingSource(DeviceSource& inner) : inner_(inner) {}
    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override {
        ++passes;
        return inner_.enumerate(instancePath);
    }
    int passes = 0;

private:
    DeviceSource& inner_;
};

}  // namespace

TEST(SetupApiDeviceSource, TheControllerLooksForTheButtonAfterItsArrivalAndIgnoresOtherDevices) {
    ManualEventLoop loop;
    MemorySerialLink link(loop, "COM9");
    SetupApiDeviceSource windows;
    CountingSource source(windows);
    TAlarmButtonController controller(loop, link.pcPortFactory(), source, "Ostrel", kOstrelInstancePath);
    // The owner passes every WM_DEVICECHANGE on, as the windows and the command line do.
    windows.onDeviceChange = [&](const DeviceChangeMessage& message) { controller.OnDeviceChange(message); };
    controller.SetActive(true);
    const int atStart = source.passes;

    auto other = InterfaceBroadcast(kOtherInterface);
    SendMessageW(windows.window(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, AsParameter(other));
    loop.advance(kArrivalDelayMs * 2);
    EXPECT_EQ(source.passes, atStart) << "another device's arrival started a discovery pass";

    auto button = InterfaceBroadcast(kButtonInterface);
    SendMessageW(windows.window(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, AsParameter(button));
    loop.advance(kArrivalDelayMs - 1);
    EXPECT_EQ(source.passes, atStart);
    loop.advance(1);
    EXPECT_EQ(source.passes, atStart + 1);
}
