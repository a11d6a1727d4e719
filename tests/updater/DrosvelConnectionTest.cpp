// The connection handshake with the in-process button: from its main program and from its boot
// loader, removal, and an unanswered query.

#include <gtest/gtest.h>

#include <algorithm>

#include "updater/UpdaterRig.h"
#include "updater/UpdaterTexts.h"

namespace ostrel::testing {
namespace {

namespace texts = updater_texts;
using Lines = std::vector<std::string>;

TEST(DrosvelConnectionTest, ButtonInItsMainProgramIsSwitchedToTheBootLoaderAndRead) {
    UpdaterRig rig;
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());

    // The main program's version first, then "boot", then everything from the boot loader.
    EXPECT_EQ(rig.LinesFrom(0), (Lines{"loader", "versw?", "boot", "loader", "verhw?", "versw?"}));
    EXPECT_EQ(rig.button.button().running(), sim::RunningImage::BootLoader);
    EXPECT_EQ(rig.f().HardVersionText, "2.1");
    EXPECT_EQ(rig.f().SoftVersionText, "2.1.5.7");
    EXPECT_EQ(rig.f().BootVersionText, "2.1.1.0");
    EXPECT_EQ(rig.view.hardVersion, "2.1");
    EXPECT_EQ(rig.view.currSoftVersion, "2.1.5.7");
    EXPECT_EQ(rig.view.info, texts::kCanUpdate);
    EXPECT_EQ(rig.view.icon, iiOk);
    EXPECT_TRUE(rig.view.updateEnabled);
}

TEST(DrosvelConnectionTest, ButtonFoundInItsBootLoaderShowsTheBootLoaderAsItsSoftware) {
    sim::SimOptions options;
    options.startInBootLoader = true;
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());

    // "uloader" tells the boot loader (it refuses) from the boot-loader updater.
    EXPECT_EQ(rig.LinesFrom(0), (Lines{"loader", "verhw?", "versw?", "uloader"}));
    EXPECT_FALSE(rig.f().RunsUpdaterImage);
    EXPECT_EQ(rig.f().SoftVersionText, texts::kBootLoaderSoftVersion);
    EXPECT_EQ(rig.view.currSoftVersion, texts::kBootLoaderSoftVersion);
    // "Загрузчик" has no release fields, so it sorts below any release: the update is offered.
    EXPECT_EQ(rig.view.info, texts::kCanUpdate);
    EXPECT_EQ(rig.view.icon, iiOk);
    EXPECT_TRUE(rig.view.updateEnabled);
}

TEST(DrosvelConnectionTest, ButtonPluggedInLaterIsFoundAfterItsArrival) {
    UpdaterRig rig({}, false);
    rig.Start();
    rig.loop().advance(1000);
    EXPECT_EQ(rig.view.info, texts::kConnectRequest);
    EXPECT_EQ(rig.view.icon, iiInformation);
    rig.button.plug();
    ASSERT_TRUE(rig.RunUntilVerdict());
    EXPECT_EQ(rig.view.info, texts::kCanUpdate);
}

TEST(DrosvelConnectionTest, ButtonAlreadyReadBeforeTheWindowShowsKeepsItsVerdict) {
    sim::SimOptions options;
    options.startInBootLoader = true;
    UpdaterRig rig(options);
    rig.Start();
    // The handshake has begun while the start-up checks wait for the loop; a button in its boot
    // loader is read before they run.
    EXPECT_FALSE(rig.view.shown);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.f().DeviceReady; }, 10000));
    EXPECT_FALSE(rig.view.shown);
    ASSERT_TRUE(rig.RunUntilVerdict());
    EXPECT_TRUE(rig.view.shown);
    EXPECT_EQ(rig.view.info, texts::kCanUpdate);
}

TEST(DrosvelConnectionTest, RemovalAfterTheVerdictReturnsToWaiting) {
    UpdaterRig rig;
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    rig.button.unplug();
    rig.loop().advance(100);

    EXPECT_FALSE(rig.f().DeviceReady);
    EXPECT_EQ(rig.view.info, texts::kConnectRequest);
    EXPECT_EQ(rig.view.icon, iiInformation);
    EXPECT_EQ(rig.view.hardVersion, texts::kVersionMissing);
    EXPECT_EQ(rig.view.currSoftVersion, texts::kVersionMissing);
    EXPECT_EQ(rig.view.newSoftVersion, kBaseVersion);
    EXPECT_FALSE(rig.view.updateEnabled);
    EXPECT_FALSE(rig.view.progressVisible);

    // Plugged in again, it is read again: it now sits in its boot loader.
    rig.button.plug();
    ASSERT_TRUE(rig.RunUntilVerdict());
    EXPECT_EQ(rig.f().SoftVersionText, texts::kBootLoaderSoftVersion);
    EXPECT_TRUE(rig.view.updateEnabled);
}

TEST(DrosvelConnectionTest, UnansweredQueryDuringTheHandshakeLeavesTheNoAnswerText) {
    sim::SimOptions options;
    options.silent = {"verhw?"};
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.view.info == texts::kNoAnswer; }, 60000));
    rig.loop().advance(1000);
    EXPECT_EQ(rig.view.info, texts::kNoAnswer);
    EXPECT_EQ(rig.view.icon, iiFailure) << "a time-out is a failure, not an information";
    EXPECT_FALSE(rig.view.updateEnabled);
}

// While the versions are being read the window says so: it never asks to plug in a button whose
// versions it already shows, whether the button came before or after the window.
TEST(DrosvelConnectionTest, DuringTheHandshakeTheWindowSaysItReadsTheVersions) {
    for (const bool pluggedAtStart : {true, false}) {
        SCOPED_TRACE(pluggedAtStart ? "plugged at start" : "plugged in later");
        UpdaterRig rig({}, pluggedAtStart);
        std::vector<std::pair<std::string, std::string>> seen;  // (software version, info) as shown
        rig.Start();
        rig.loop().advance(1000);
        if (!pluggedAtStart)
            rig.button.plug();
        ASSERT_TRUE(rig.RunUntil(
            [&] {
                seen.emplace_back(rig.view.currSoftVersion, rig.view.info);
                return rig.f().DeviceReady && rig.f().WindowShown;
            },
            10000));
        for (const auto& [version, info] : seen)
            if (version != texts::kVersionMissing) {
                EXPECT_NE(info, texts::kConnectRequest) << version;
            }
        const auto& history = rig.view.infoHistory;
        EXPECT_NE(std::find(history.begin(), history.end(), texts::kReadingVersions), history.end());
        EXPECT_EQ(rig.view.info, texts::kCanUpdate);
    }
}

// A refused version query is taken as an empty answer, so the verdict says what could not be read
// instead of the window waiting for an answer that has already come.
TEST(DrosvelConnectionTest, RefusedHardwareQueryEndsWithTheHardwareVerdict) {
    sim::SimOptions options;
    options.startInBootLoader = true;
    options.refuse = {"verhw?"};
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    EXPECT_EQ(rig.view.info, texts::kHardVersionUnknown);
    EXPECT_EQ(rig.view.icon, iiFailure);
}

TEST(DrosvelConnectionTest, RefusedBootLoaderVersionQueryLeavesTheVersionUnknown) {
    sim::SimOptions options;
    options.startInBootLoader = true;
    options.refuse = {"versw?"};
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    EXPECT_TRUE(rig.f().BootVersionText.empty());
    EXPECT_EQ(rig.view.info, texts::kCanUpdate);
    EXPECT_TRUE(rig.view.updateEnabled);
}

// The main program refuses "versw?" before it is sent to its boot loader: the window still goes on
// to the boot loader and a verdict instead of waiting for ever.
TEST(DrosvelConnectionTest, RefusedSoftwareQueryFromTheMainProgramStillReachesTheBootLoader) {
    sim::SimOptions options;
    options.refuse = {"versw?"};
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    EXPECT_TRUE(rig.f().BootVersionText.empty());
    EXPECT_TRUE(rig.f().Controller->DeviceState.has(dsBootLoader));
}

// The main program refuses "boot": the window says the button did not switch, with the failure
// icon and no update, instead of waiting for a boot loader that never answers. Plugging the
// button in again starts over.
TEST(DrosvelConnectionTest, RefusedBootEndsTheHandshakeWithTheFailureText) {
    sim::SimOptions options;
    options.refuse = {"boot"};
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.view.info == texts::kBootLoaderRefused; }, 10000))
        << rig.view.info;
    EXPECT_EQ(rig.view.icon, iiFailure);
    EXPECT_FALSE(rig.view.updateEnabled);
    EXPECT_EQ(rig.view.currSoftVersion, "2.1.5.7");
    EXPECT_EQ(rig.LinesFrom(0), (Lines{"loader", "versw?", "boot"}));
    // Nothing more happens: no probe, no time-out text, no verdict.
    rig.loop().advance(60000);
    EXPECT_EQ(rig.view.info, texts::kBootLoaderRefused);
    EXPECT_FALSE(rig.f().DeviceReady);
    EXPECT_EQ(rig.LinesFrom(3), Lines{});

    rig.button.unplug();
    rig.loop().advance(100);
    EXPECT_EQ(rig.view.info, texts::kConnectRequest);
    EXPECT_EQ(rig.view.icon, iiInformation);
    rig.button.plug();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.view.info == texts::kBootLoaderRefused; }, 10000))
        << rig.view.info;
    EXPECT_EQ(rig.LinesFrom(3), (Lines{"loader", "versw?", "boot"}));
}

}  // namespace
}  // namespace ostrel::testing
