#pragma once
// The updater's logic on virtual time with the in-process simulated button: a folder of its own
// for the images and logs, a RecordingView, and helpers to run until something is shown.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "common/ThisProgram.h"
#include "simulator/testing/InProcessButton.h"
#include "updater/DrosvelMainForm.h"
#include "updater/RecordingView.h"

namespace ostrel::testing {

inline constexpr const char* kBaseVersion = "2.1.6.0";
inline constexpr const char* kBootBinVersion = "2.1.2.0";
// The button plays the boot-loader updater when its image holds this.
inline constexpr const char* kUBootMarker = "OSTREL-UBOOT";
inline constexpr std::size_t kImageBytes = 5000;  // a few XMODEM-1K blocks, the last one short

// An image: a marker with the version near the start, then a payload that never ends in the
// XMODEM pad byte (the receiver would cut it).
inline std::string MakeImage(const std::string& version, std::size_t bytes, std::uint32_t seed,
                             const std::string& extraMarker = {}) {
    std::string image = std::string("IMG") + '\0' + extraMarker + '\0';
    if (!version.empty()) image += "VERSW=" + version + std::string(1, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    while (image.size() < bytes) {
        x = x * 1664525u + 1013904223u;
        image += static_cast<char>(x >> 24);
    }
    if (image.back() == 0x1A) image.back() = 0x1B;
    return image;
}

struct ImageVersions {
    std::string base = kBaseVersion;
    std::string uboot = kBootBinVersion;
    std::string boot = kBootBinVersion;
};

inline void WriteImages(const std::filesystem::path& dir, const ImageVersions& v) {
    WriteFile((dir / "Base.bin").string(), MakeImage(v.base, kImageBytes, 1));
    WriteFile((dir / "UBoot.bin").string(), MakeImage(v.uboot, kImageBytes + 700, 2, kUBootMarker));
    WriteFile((dir / "Boot.bin").string(), MakeImage(v.boot, kImageBytes - 900, 3));
}

class UpdaterRig {
public:
    TempFolder folder;
    sim::InProcessButton button;
    RecordingView view;
    std::unique_ptr<TDrosvelMainForm> form;
    firmware::BundleTrust trust;  // the keys the images' release must be signed with

    explicit UpdaterRig(sim::SimOptions options = {}, bool plugged = true)
        : button(std::move(options), plugged) {}

    ~UpdaterRig() { form.reset(); }

    // Writes the images (unless the test wrote its own) and creates the window.
    void Start(std::vector<std::string> arguments = {}, bool writeImages = true, const ImageVersions& v = {}) {
        if (writeImages) WriteImages(folder.path(), v);
        TDrosvelEnvironment env;
        env.Loop = &button.loop();
        env.PortFactory = button.portFactory();
        env.Source = &button.deviceSource();
        env.ProgramPath = ostrel::testing::ThisProgramPath();
        env.ImagesDir = folder.path().string();
        env.LogDir = folder.path().string();
        env.Arguments = std::move(arguments);
        env.Trust = trust;
        form = std::make_unique<TDrosvelMainForm>(std::move(env), view);
        form->OnFormCreate();
    }

    TDrosvelMainForm& f() { return *form; }
    ManualEventLoop& loop() { return button.loop(); }

    // Runs until pred holds, at most limitMs of virtual time.
    bool RunUntil(const std::function<bool()>& pred, Millis limitMs) { return loop().advanceUntil(pred, limitMs); }
    // The verdict is final once the start-up checks have run too (the in-memory button can be read
    // before they do).
    bool RunUntilVerdict(Millis limitMs = 10000) {
        return RunUntil([this] { return form->DeviceReady && form->WindowShown; }, limitMs);
    }
    // Clicks UpdateButton and runs until the update has ended with a verdict.
    bool UpdateToTheEnd(Millis limitMs = 300000) {
        form->OnUpdateButtonClick();
        return RunUntil([this] { return !form->UpdateInProgress && !form->ProgressBarVisible; }, limitMs);
    }
    // The command lines the button received from the n-th on.
    std::vector<std::string> LinesFrom(std::size_t n) {
        const auto& all = button.button().linesReceived();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
    }
};

}  // namespace ostrel::testing
