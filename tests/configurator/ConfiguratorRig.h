#pragma once
// The configurator's logic on virtual time with the in-process simulated button: logs in a folder
// of the test's own, a RecordingView that plays the window, and helpers to run until something is
// shown.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "configurator/KelmetMainForm.h"
#include "configurator/KelmetTimings.h"
#include "configurator/RecordingView.h"
#include "controller/AlarmButtonController.h"
#include "simulator/testing/InProcessButton.h"

namespace ostrel::testing {

// Virtual time enough for discovery, the probe and the identity chain; and for a whole read or
// write (39 rows and "save") or an answer time-out (550 ticks of 1/18.2 s, about 30 s).
inline constexpr Millis kConnectLimitMs = 10000;
inline constexpr Millis kChainLimitMs = 60000;

class ConfiguratorRig {
public:
    TempFolder folder;
    sim::InProcessButton button;
    RecordingView view;
    TKelmetMainForm form{view};

    explicit ConfiguratorRig(sim::SimOptions options = {}, bool plugged = true) : button(std::move(options), plugged)
    {
        form.Env.Loop = &button.loop();
        form.Env.PortFactory = button.portFactory();
        form.Env.Source = &button.deviceSource();
        form.Env.ProgramPath = "/proc/self/exe";
        form.Env.LogDir = folder.path().string();
    }

    // OnFormCreate, then the start timer.
    void Start()
    {
        form.OnFormCreate();
        loop().advance(kKelmetStartProgramDelayMs);
    }
    // Start, then run until the Info page is filled.
    void StartConnected()
    {
        Start();
        ASSERT_TRUE(RunUntil([this] { return !view.softVersion.empty(); }, kConnectLimitMs)) << view.status;
    }

    ManualEventLoop& loop() { return button.loop(); }
    bool RunUntil(const std::function<bool()>& pred, Millis limitMs) { return loop().advanceUntil(pred, limitMs); }
    // Runs until the form is idle again (Cancel hidden), or the limit.
    bool RunUntilIdle(Millis limitMs = kChainLimitMs)
    {
        return RunUntil([this] { return !view.operationRunning; }, limitMs);
    }
    // The command lines the button received from the n-th on.
    std::vector<std::string> LinesFrom(std::size_t n)
    {
        const auto& all = button.button().linesReceived();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
    }
    std::size_t LineCount() { return button.button().linesReceived().size(); }

    // The user picks a channel by its name in the list.
    void PickMain(const std::string& name) { form.SelectMainChannel(IndexOf(view.channels.MainItems, name)); }
    void PickReserve(const std::string& name) { form.SelectReserveChannel(IndexOf(view.channels.ReserveItems, name)); }
    // A form the checks let through: a subscriber number and the server address the hot
    // profile's GPRS channel needs.
    void MakeWritable()
    {
        view.SetSettingText("ACCTN", "1234");
        view.SetSettingText("ADRN1", "alarm.example.net");
    }

private:
    static int IndexOf(const std::vector<std::string>& items, const std::string& name)
    {
        const auto it = std::find(items.begin(), items.end(), name);
        return it == items.end() ? -1 : static_cast<int>(it - items.begin());
    }
};

}  // namespace ostrel::testing
