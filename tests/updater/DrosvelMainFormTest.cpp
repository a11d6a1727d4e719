// Start-up of the updater window: the image checks, the switch, the caption and the logs.

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>

#include "common/CommonUtils.h"
#include "updater/UpdaterRig.h"
#include "updater/UpdaterTexts.h"

namespace ostrel::testing {
namespace {

namespace texts = updater_texts;

// One way for the start-up image check to fail: images are written with these versions, one file
// may then be deleted, and message is the text the window must show.
struct MissingImageCase {
    const char* name;
    ImageVersions versions;     // an empty version: the image is written without a marker
    const char* removedImage;   // and this one is not there at all (nullptr: none)
    const char* message;
};
// Test names and failures show the case, not its bytes.
void PrintTo(const MissingImageCase& c, std::ostream* os) { *os << c.name; }

class MissingImageTest : public ::testing::TestWithParam<MissingImageCase> {};

TEST_P(MissingImageTest, FirstUnusableImageIsNamedAndTheWindowNeverShows) {
    const MissingImageCase& c = GetParam();
    UpdaterRig rig;
    // Every test here that writes its own images passes false as Start's second argument.
    WriteImages(rig.folder.path(), c.versions);
    if (c.removedImage) std::filesystem::remove(rig.folder.path() / c.removedImage);
    rig.Start({}, false);
    // 100 ms of virtual time is enough for the start-up checks to run.
    rig.loop().advance(100);

    ASSERT_EQ(rig.view.messageBoxes.size(), 1u);
    // A file that is there but no image is named as such after the message.
    const std::string expected = c.removedImage ? std::string(c.message) : std::string(c.message) + "\r" + texts::kNoVersionMarkerReason;
    EXPECT_EQ(rig.view.messageBoxes[0].text, expected);
    EXPECT_EQ(rig.view.messageBoxes[0].caption, texts::kMessageBoxCaption);
    EXPECT_EQ(rig.view.messageBoxes[0].flags, kMessageBoxIconError);
    EXPECT_TRUE(rig.view.closed);
    // A failed check closes the window before it is ever shown.
    EXPECT_FALSE(rig.view.shown);
}

// The versions are listed as Base, UBoot, Boot. Each case spoils one image and keeps the others
// valid. AllWithoutMarker names only Base.bin, so the first unusable image in that order is the
// one reported. The name generator gives each case its readable name.
INSTANTIATE_TEST_SUITE_P(
    Images, MissingImageTest,
    ::testing::Values(
        MissingImageCase{"BaseMissing", {}, "Base.bin", texts::kMissingBaseBin},
        MissingImageCase{"BaseWithoutMarker", {"", kBootBinVersion, kBootBinVersion}, nullptr, texts::kMissingBaseBin},
        MissingImageCase{"AllWithoutMarker", {"", "", ""}, nullptr, texts::kMissingBaseBin},
        MissingImageCase{"UBootMissing", {}, "UBoot.bin", texts::kMissingUBootBin},
        MissingImageCase{"UBootWithoutMarker", {kBaseVersion, "", kBootBinVersion}, nullptr, texts::kMissingUBootBin},
        MissingImageCase{"BootMissing", {}, "Boot.bin", texts::kMissingBootBin},
        MissingImageCase{"BootWithoutMarker", {kBaseVersion, kBootBinVersion, ""}, nullptr, texts::kMissingBootBin}),
    [](const auto& info) { return std::string(info.param.name); });

// Once Base.bin fails, the later images are never read, so their version texts stay empty.
TEST(DrosvelStartTest, LaterImagesAreNotLookedAtWhenBaseIsMissing) {
    UpdaterRig rig;
    WriteImages(rig.folder.path(), {});
    std::filesystem::remove(rig.folder.path() / "Base.bin");
    rig.Start({}, false);
    rig.loop().advance(100);
    EXPECT_TRUE(rig.f().UBootVersionText.empty());
    EXPECT_TRUE(rig.f().BootBinVersionText.empty());
}

// With images present and no button, the window asks for the button. It shows the missing-version
// text for the button's versions and Base.bin's version as the new one, with updating off.
TEST(DrosvelStartTest, WithImagesTheWindowShowsAndAsksForTheButton) {
    UpdaterRig rig({}, false);
    rig.Start();
    rig.loop().advance(100);

    EXPECT_TRUE(rig.view.shown);
    EXPECT_FALSE(rig.view.closed);
    EXPECT_TRUE(rig.view.messageBoxes.empty());
    EXPECT_EQ(rig.view.info, texts::kConnectRequest);
    EXPECT_EQ(rig.view.hardVersion, texts::kVersionMissing);
    EXPECT_EQ(rig.view.currSoftVersion, texts::kVersionMissing);
    EXPECT_EQ(rig.view.newSoftVersion, kBaseVersion);
    EXPECT_FALSE(rig.view.updateEnabled);
    EXPECT_FALSE(rig.view.progressVisible);
    // The default images carry kBootBinVersion in both UBoot.bin and Boot.bin.
    EXPECT_EQ(rig.f().UBootVersionText, kBootBinVersion);
    EXPECT_EQ(rig.f().BootBinVersionText, kBootBinVersion);
}

TEST(DrosvelStartTest, CaptionCarriesTheProgramVersionAndLogsGoToTheLogFolder) {
    UpdaterRig rig({}, false);
    rig.Start();
    // Log paths are built from the folder with a trailing separator, so the file name is joined
    // directly.
    const std::string folder = WithTrailingSeparator(rig.folder.path().string());
    EXPECT_EQ(rig.view.caption, std::string(texts::kCaption) + " v" + GetShortVersion(ProgramVersion()));
    EXPECT_EQ(ErrorLogFileName, folder + "ErrorLog.log");
    EXPECT_EQ(rig.f().ControllerLogFileName, folder + "Drosvel" + GetDateStamp() + ".log");
    // The controller log file already exists right after Start, before the loop has run.
    EXPECT_TRUE(std::filesystem::exists(rig.f().ControllerLogFileName));
}

TEST(DrosvelStartTest, IgnoreHWVersionSwitchOnlyAsTheWholeFirstArgument) {
    struct Case {
        std::vector<std::string> arguments;
        bool expected;
    };
    // The switch matches in any letter case, but only as the whole first argument. A leading
    // space, a missing dash or extra characters reject it, while later arguments do not matter.
    const Case cases[] = {
        {{"-IgnoreHWVersion"}, true},
        {{"-ignorehwversion"}, true},
        {{"-IGNOREHWVERSION", "anything"}, true},
        {{}, false},
        {{"anything", "-IgnoreHWVersion"}, false},
        {{"-IgnoreHWVersionX"}, false},
        {{" -IgnoreHWVersion"}, false},
        {{"IgnoreHWVersion"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsIgnoreHWVersionSwitch(c.arguments), c.expected)
            << (c.arguments.empty() ? std::string("(none)") : c.arguments.front());
    }
}

TEST(DrosvelStartTest, DestroyingTheWindowStopsEverything) {
    UpdaterRig rig;
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    rig.f().OnUpdateButtonClick();
    rig.loop().advance(50);
    // The form is destroyed 50 ms into an update, with timers of the window and its controller
    // still pending.
    rig.form.reset();
    // No timer of the window or its controller may fire on the destroyed objects.
    rig.loop().advance(120000);
    // The device-change handler must have been cleared when the form went away, so later device
    // messages reach nothing.
    EXPECT_FALSE(static_cast<bool>(rig.button.deviceSource().onDeviceChange));
}

}  // namespace
}  // namespace ostrel::testing
