#pragma once
// A controller wired as a program wires it, on virtual time: a ManualEventLoop, an in-memory link
// to a button on /dev/ttyACM0 and a ScriptedDeviceSource whose messages are forwarded to the
// controller. The events are counted; the error log goes to a file of the test's own.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/CommonUtils.h"
#include "common/TestFolder.h"
#include "controller/AlarmButtonController.h"
#include "platform/testing/ManualEventLoop.h"
#include "platform/testing/MemorySerialLink.h"
#include "platform/testing/ScriptedDeviceSource.h"

namespace ostrel::testing {

inline constexpr const char* kButtonPort = "/dev/ttyACM0";
inline constexpr const char* kIdentityText = "Ostrel";
inline constexpr const char* kInstancePath = "USB\\Vid_ffff&Pid_0005\\OSTREL";

// A fresh folder for the running test under $OSTREL_TEST_TMP (or the system's temp folder).
inline std::filesystem::path TestFolder() { return ostrel::testing::TestFolderFor("controller"); }

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct EventCounts {
    int stateChanges = 0;
    int packets = 0;
    int timeouts = 0;
    int portOpens = 0;
};

class ControllerRig {
public:
    ManualEventLoop loop;
    MemorySerialLink link{loop, kButtonPort};
    ScriptedDeviceSource source;
    std::unique_ptr<TAlarmButtonController> controller;
    EventCounts events;

    ControllerRig() {
        source.setDevices({ScriptedDeviceSource::deviceOn(kButtonPort)});
        controller = std::make_unique<TAlarmButtonController>(loop, link.pcPortFactory(), source, kIdentityText,
                                                              kInstancePath);
        source.onDeviceChange = [this](const DeviceChangeMessage& m) {
            if (controller) controller->OnDeviceChange(m);
        };
        controller->OnDeviceStateChange = [this] { ++events.stateChanges; };
        controller->OnPortStringPacket = [this] { ++events.packets; };
        controller->OnPortPacketTimeout = [this] { ++events.timeouts; };
        controller->OnPortOpen = [this] { ++events.portOpens; };
    }
    ~ControllerRig() {
        source.onDeviceChange = nullptr;
        controller.reset();
    }

    TAlarmButtonController& c() { return *controller; }
    // Lets the line settle: every byte in flight is delivered and answered. The controller's short
    // blocking waits (1 ms per line with the log off) move the clock, so repeat until it stands.
    void settle() {
        Millis before;
        do {
            before = loop.now();
            loop.runPending();
        } while (loop.now() != before);
    }
};

// Points the error log at a file of the running test, and back at its former name afterwards.
class ErrorLogCapture {
public:
    explicit ErrorLogCapture(const std::filesystem::path& folder)
        : path_(folder / "ErrorLog.log"), saved_(ErrorLogFileName) {
        ErrorLogFileName = path_.string();
    }
    ~ErrorLogCapture() { ErrorLogFileName = saved_; }
    std::string text() const { return ReadFile(path_); }
    int lineCount() const {
        const std::string t = text();
        int n = 0;
        for (char c : t) n += c == '\n' ? 1 : 0;
        return n;
    }

private:
    std::filesystem::path path_;
    std::string saved_;
};

}  // namespace ostrel::testing
