/*
 * OwnRegistry gives each test a fresh folder under OSTREL_TEST_TMP, or /tmp if unset, and points
 * OSTREL_DEVICE_DIR at it for as long as the object lives. Its destructor clears the variable and
 * deletes the folder. Recorder replaces a source's change handler with one that stores every
 * message, then runs the Qt event loop until enough have arrived.
 */
#pragma once
// A registry folder of the test's own, named through OSTREL_DEVICE_DIR (ctest runs tests in
// parallel), and a recorder of device-change messages.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DeviceSource.h"
#include "platform/qt/QtTestSupport.h"
#include "platform/qt/RegistryDeviceSource.h"

namespace ostrel::testing {

struct OwnRegistry {
    std::string dir;
    OwnRegistry() {
        const char* base = std::getenv("OSTREL_TEST_TMP");
        std::filesystem::create_directories(base ? base : "/tmp");
        std::string pattern = std::string(base ? base : "/tmp") + "/registry-source-XXXXXX";
        // mkdtemp replaces the trailing XXXXXX in the buffer with a unique suffix and creates that
        // folder; dir keeps the resulting path.
        dir = ::mkdtemp(pattern.data());
        ::setenv("OSTREL_DEVICE_DIR", dir.c_str(), 1);
    }
    ~OwnRegistry() {
        ::unsetenv("OSTREL_DEVICE_DIR");
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(dir, ec);
    }
};

struct Recorder {
    std::vector<DeviceChangeMessage> messages;
    void attach(DeviceSource& source) {
        // Any earlier handler is replaced, and the lambda holds this, so the Recorder must outlive
        // the source's callbacks.
        source.onDeviceChange = [this](const DeviceChangeMessage& m) { messages.push_back(m); };
    }
    // The limit covers two unwatched liveness-check periods plus the usual Qt wait; the result
    // tells whether count messages came in time.
    bool waitFor(std::size_t count) {
        return processEventsUntil([&] { return messages.size() >= count; },
                                  2 * RegistryDeviceSource::kUnwatchedLivenessCheckMs + kQtWaitLimitMs);
    }
};

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }


}  // namespace ostrel::testing
