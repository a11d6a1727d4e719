// Updates that are cut off, on virtual time with the in-process button: wherever the first run
// stops, the next run (with or without a check of the button in between, as `ostrel info` or the
// configurator do it) brings the button to the new versions. Also a button that leaves the bus on
// every restart, and an update the user cancels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "controller/AlarmButtonController.h"
#include "platform/DeviceRegistry.h"
#include "updater/UpdaterRig.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterTimings.h"

namespace ostrel::testing {
namespace {

namespace texts = updater_texts;
using sim::RunningImage;

constexpr const char* kNewBootVersion = kBootBinVersion;
constexpr Millis kLongEnough = 300000;

std::string StepText(int step, int count) {
    char text[256];
    std::snprintf(text, sizeof text, texts::kStepFormat, step, count);
    return text;
}

bool SawStepText(const RecordingView& view, int step, int count) {
    const std::string wanted = StepText(step, count);
    for (const std::string& text : view.infoHistory)
        if (text.rfind(wanted, 0) == 0) return true;
    return false;
}

// The button checked the way `ostrel info` and the configurator do it: a controller in command
// mode probes it, and starts the program image when the boot loader answers.
void CheckButtonInCommandMode(UpdaterRig& rig) {
    TAlarmButtonController checker(rig.loop(), rig.button.portFactory(), rig.button.deviceSource(), "Ostrel",
                                   kOstrelInstancePath);
    checker.SetControllerMode(cmCommand);
    checker.SetActive(true);
    rig.loop().advance(8000);
}

// The next run of the updater, as a user starts it: a new window on the same button.
void StartNextRun(UpdaterRig& rig) {
    rig.form.reset();
    rig.view = RecordingView{};
    rig.Start({}, false);
}

void ExpectUpdatedButton(UpdaterRig& rig) {
    EXPECT_EQ(rig.view.info, texts::kUpdateSucceeded);
    EXPECT_EQ(rig.view.icon, iiOk);
    EXPECT_EQ(rig.button.button().running(), RunningImage::MainProgram);
    EXPECT_EQ(rig.button.button().programVersion(), kBaseVersion);
    EXPECT_EQ(rig.button.button().bootVersion(), kNewBootVersion);
}

struct CutCase {
    const char* name;
    std::function<bool(const sim::SimulatedButton&)> cutWhen;  // pulled as soon as this holds
    int resumedStep;   // the first step text of the next run
    int resumedCount;  // and its step count
};

// The first run of a six-step update is cut off by pulling the button at a point of the sequence;
// the button is plugged back in and updated by the next run.
TEST(DrosvelResumeTest, NextRunFinishesAnUpdateCutOffAnywhere) {
    using Button = sim::SimulatedButton;
    const CutCase cases[] = {
        {"during UBoot.bin", [](const Button& b) { return b.transferActive() && b.imagesReceived().empty(); }, 1, 6},
        {"updater image started",
         [](const Button& b) { return b.running() == RunningImage::Updater && !b.restarting(); }, 3, 6},
        {"during Boot.bin", [](const Button& b) { return b.transferActive() && b.imagesReceived().size() == 1; }, 3, 6},
        {"Boot.bin accepted", [](const Button& b) { return b.imagesReceived().size() == 2; }, 4, 6},
        {"new boot loader started",
         [](const Button& b) {
             return b.running() == RunningImage::BootLoader && b.bootVersion() == kNewBootVersion && !b.restarting();
         },
         1, 2},
        {"during Base.bin", [](const Button& b) { return b.transferActive() && b.imagesReceived().size() == 2; }, 1, 2},
    };
    for (const CutCase& c : cases) {
        for (const bool checkedFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (checkedFirst ? ", checked in command mode first" : ""));
            UpdaterRig rig;
            rig.Start();
            ASSERT_TRUE(rig.RunUntilVerdict());
            rig.f().OnUpdateButtonClick();
            ASSERT_TRUE(rig.RunUntil([&] { return c.cutWhen(rig.button.button()); }, kLongEnough));
            rig.button.unplug();
            rig.loop().advance(1000);
            rig.form.reset();
            rig.button.plug();
            if (checkedFirst) CheckButtonInCommandMode(rig);

            StartNextRun(rig);
            ASSERT_TRUE(rig.RunUntilVerdict(30000));
            ASSERT_TRUE(rig.view.updateEnabled) << rig.view.info;
            ASSERT_TRUE(rig.UpdateToTheEnd(kLongEnough)) << rig.view.info;
            ExpectUpdatedButton(rig);
            EXPECT_TRUE(SawStepText(rig.view, c.resumedStep, c.resumedCount));
        }
    }
}

TEST(DrosvelResumeTest, ButtonRunningTheUpdaterImageIsShownAsAnInterruptedUpdate) {
    UpdaterRig rig;
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    rig.f().OnUpdateButtonClick();
    ASSERT_TRUE(rig.RunUntil(
        [&] { return rig.button.button().running() == RunningImage::Updater && !rig.button.button().restarting(); },
        kLongEnough));
    rig.button.unplug();
    rig.loop().advance(1000);
    rig.form.reset();
    rig.button.plug();
    StartNextRun(rig);
    ASSERT_TRUE(rig.RunUntilVerdict());

    EXPECT_TRUE(rig.f().RunsUpdaterImage);
    EXPECT_EQ(rig.view.info, texts::kUpdaterImageFound);
    EXPECT_EQ(rig.view.icon, iiWarning);
    EXPECT_EQ(rig.view.currSoftVersion, texts::kUpdaterImageSoftVersion);
    EXPECT_TRUE(rig.view.updateEnabled);
    // Resumed at the boot-loader rewrite: no "wr_prog" of UBoot.bin again.
    const std::size_t before = rig.button.button().linesReceived().size();
    ASSERT_TRUE(rig.UpdateToTheEnd(kLongEnough));
    EXPECT_EQ(rig.LinesFrom(before),
              (std::vector<std::string>{"uloader", "wr_boot", "boot", "loader", "wr_prog", "run", "loader", "versw?"}));
    ExpectUpdatedButton(rig);
}

// A USB button leaves the bus and comes back on every restart: the restarts the update asks for
// are part of the sequence, and the update ends in one run.
TEST(DrosvelResumeTest, ButtonThatLeavesTheBusOnEveryRestartIsUpdatedInOneRun) {
    for (const bool sixSteps : {false, true}) {
        SCOPED_TRACE(sixSteps ? "six steps" : "two steps");
        sim::SimOptions options;
        options.leaveBusOnRestart = true;
        if (!sixSteps) options.bootVersion = kBootBinVersion;
        UpdaterRig rig(options);
        rig.Start();
        ASSERT_TRUE(rig.RunUntilVerdict(30000));
        ASSERT_TRUE(rig.UpdateToTheEnd(kLongEnough)) << rig.view.info;
        ExpectUpdatedButton(rig);
        EXPECT_TRUE(SawStepText(rig.view, sixSteps ? 6 : 2, sixSteps ? 6 : 2));
        EXPECT_EQ(rig.button.button().imagesReceived().size(), sixSteps ? 3u : 1u);
    }
}

TEST(DrosvelResumeTest, ButtonThatDoesNotComeBackAfterItsRestartEndsTheUpdateByTheWatchdog) {
    sim::SimOptions options;
    options.bootVersion = kBootBinVersion;
    options.unplugAfter = {"run"};
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    rig.f().OnUpdateButtonClick();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.button.button().plugged(); }, kLongEnough));
    rig.loop().advance(100);
    EXPECT_TRUE(rig.f().ButtonAway);
    EXPECT_NE(rig.view.info.find("Ожидание ее возвращения: до 30 с."), std::string::npos) << rig.view.info;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.view.info == texts::kWatchDogFailure; }, kWatchDogIntervalMs + 1000));
    EXPECT_FALSE(rig.f().UpdateInProgress);
}

// ---- Cancel ---------------------------------------------------------------------------------

struct CancelCase {
    const char* name;
    const char* bootVersion;  // of the button: equal to Boot.bin's for two steps
    std::function<bool(const sim::SimulatedButton&)> cancelWhen;
    const char* leftText;
    RunningImage leftRunning;
};

TEST(DrosvelResumeTest, CancelledUpdateLeavesTheButtonInAStateItSaysAndTheNextRunFinishes) {
    using Button = sim::SimulatedButton;
    const CancelCase cases[] = {
        {"two steps, during Base.bin", kBootBinVersion,
         [](const Button& b) { return b.transferActive(); }, texts::kCancelledMainProgram, RunningImage::MainProgram},
        {"six steps, during UBoot.bin", "2.1.1.0",
         [](const Button& b) { return b.transferActive() && b.imagesReceived().empty(); },
         texts::kCancelledMainProgram, RunningImage::MainProgram},
        {"six steps, during Boot.bin", "2.1.1.0",
         [](const Button& b) { return b.transferActive() && b.imagesReceived().size() == 1; },
         texts::kCancelledInUpdaterImage, RunningImage::Updater},
        {"six steps, during the restart into the updater image", "2.1.1.0",
         [](const Button& b) { return b.restarting() && b.imagesReceived().size() == 1; },
         texts::kCancelledRestarting, RunningImage::Updater},
        {"six steps, during Base.bin", "2.1.1.0",
         [](const Button& b) { return b.transferActive() && b.imagesReceived().size() == 2; },
         texts::kCancelledInBootLoader, RunningImage::BootLoader},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimOptions options;
        options.bootVersion = c.bootVersion;
        options.baud = 9600;  // transfers take long enough to be cut into
        UpdaterRig rig(options);
        rig.Start({}, true);
        WriteFile(rig.folder.file("Base.bin"), MakeImage(kBaseVersion, 12 * 1024, 1));
        ASSERT_TRUE(rig.RunUntilVerdict(60000));
        rig.f().OnUpdateButtonClick();
        ASSERT_TRUE(rig.RunUntil([&] { return c.cancelWhen(rig.button.button()); }, kLongEnough));
        rig.loop().advance(1500);  // some blocks into the transfer
        rig.f().CancelUpdate();
        EXPECT_NE(std::find(rig.view.infoHistory.begin(), rig.view.infoHistory.end(), texts::kCancelling),
                  rig.view.infoHistory.end());
        ASSERT_TRUE(rig.RunUntil([&] { return rig.f().CancelState == TDrosvelMainForm::ucCancelled; },
                                 kCancelLimitMs + 1000));
        EXPECT_EQ(rig.view.info, c.leftText);
        EXPECT_EQ(rig.view.cancelsEnded, 1);
        EXPECT_FALSE(rig.f().UpdateInProgress);
        EXPECT_FALSE(rig.view.progressVisible);
        rig.loop().advance(5000);  // a restart the cancel caused is over
        EXPECT_EQ(rig.button.button().running(), c.leftRunning);
        EXPECT_FALSE(rig.button.button().transferActive());
        if (c.leftRunning == RunningImage::MainProgram) {
            EXPECT_EQ(rig.button.button().programVersion(), "2.1.5.7");
        }
        // Nothing more happens behind the text.
        rig.loop().advance(2 * kWatchDogIntervalMs);
        EXPECT_EQ(rig.view.info, c.leftText);

        StartNextRun(rig);
        ASSERT_TRUE(rig.RunUntilVerdict(60000));
        ASSERT_TRUE(rig.UpdateToTheEnd(kLongEnough)) << rig.view.info;
        EXPECT_EQ(rig.view.info, texts::kUpdateSucceeded);
        EXPECT_EQ(rig.button.button().programVersion(), kBaseVersion);
    }
}

// ---- A declined update ----------------------------------------------------------------------

TEST(DrosvelResumeTest, DeclinedUpdateReturnsAButtonSwitchedFromItsMainProgram) {
    UpdaterRig rig;
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    ASSERT_EQ(rig.button.button().running(), RunningImage::BootLoader);
    ASSERT_TRUE(rig.f().ReturnToMainProgram());
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.f().ReturningToMainProgram; }, 10000));
    rig.loop().advance(2000);
    EXPECT_EQ(rig.button.button().running(), RunningImage::MainProgram);
    EXPECT_EQ(rig.LinesFrom(0).back(), "run");
    EXPECT_FALSE(rig.view.updateEnabled);

    // A button found in its boot loader (or its updater image) is left where it was found.
    sim::SimOptions options;
    options.startInBootLoader = true;
    UpdaterRig found(options);
    found.Start();
    ASSERT_TRUE(found.RunUntilVerdict());
    EXPECT_FALSE(found.f().ReturnToMainProgram());
}

}  // namespace
}  // namespace ostrel::testing
