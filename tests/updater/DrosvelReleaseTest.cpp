// The updater with a release's manifest beside its images: images that are not the release's, or
// not for this button's hardware, are refused before the button is changed, at start-up or when
// the update is asked for.

#include <gtest/gtest.h>

#include <functional>

#include "firmware/ReleaseMaking.h"
#include "updater/UpdaterRig.h"
#include "updater/UpdaterTexts.h"

using namespace ostrel;
using namespace ostrel::testing;
namespace texts = ostrel::updater_texts;

namespace {

// The refusal's text up to the reason.
std::string RefusalStart() {
    // Everything before the first "%s", so a refusal can be recognised by its prefix whatever
    // reason follows.
    const std::string format = texts::kBundleRefusedFormat;
    return format.substr(0, format.find("%s"));
}

// The rig's images with a manifest made for them, for these hardware versions.
void WriteRelease(UpdaterRig& rig, const std::vector<std::string>& hardware = {"2.1"}) {
    WriteImages(rig.folder.path(), {});
    const firmware::DescribedRelease release = firmware::DescribeRelease(rig.folder.path().string(), hardware, "R1", "2026-12-13");
    // A fatal assertion inside this helper ends only the helper, so each caller goes on with a
    // half-written release.
    ASSERT_TRUE(release.ok()) << release.error;
    ASSERT_EQ(firmware::WriteReleaseManifest(rig.folder.path().string(), release.manifest), "");
}

TEST(DrosvelReleaseTest, SwappedImagesAreRefusedAtStartAndTheWindowNeverShows) {
    UpdaterRig rig;
    WriteRelease(rig);
    // Base.bin and Boot.bin trade contents through the temporary name t. Both files exist, but
    // each holds the other's image, which only the manifest can reveal.
    std::filesystem::rename(rig.folder.path() / "Base.bin", rig.folder.path() / "t");
    std::filesystem::rename(rig.folder.path() / "Boot.bin", rig.folder.path() / "Base.bin");
    std::filesystem::rename(rig.folder.path() / "t", rig.folder.path() / "Boot.bin");
    rig.Start({}, false);
    rig.loop().advance(100);

    ASSERT_EQ(rig.view.messageBoxes.size(), 1u);
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(rig.view.messageBoxes[0].text.rfind(RefusalStart(), 0), 0u) << rig.view.messageBoxes[0].text;
    EXPECT_NE(rig.view.messageBoxes[0].text.find("Base.bin holds the boot loader of this release"), std::string::npos);
    EXPECT_TRUE(rig.view.closed);
    EXPECT_FALSE(rig.view.shown);
}

TEST(DrosvelReleaseTest, AnUnsignedReleaseIsRefusedWhenKeysAreTrusted) {
    UpdaterRig rig;
    WriteRelease(rig);
    // With signatures required, the unsigned manifest must be refused. The reason depends on
    // whether this build can check signatures at all.
    rig.trust.requireSigned = true;
    rig.Start({}, false);
    rig.loop().advance(100);
    ASSERT_EQ(rig.view.messageBoxes.size(), 1u);
    // A build without Ed25519 cannot check any signature and says so.
    const char* reason = firmware::SignaturesAvailable() ? "no key is trusted" : "cannot check signatures";
    EXPECT_NE(rig.view.messageBoxes[0].text.find(reason), std::string::npos) << rig.view.messageBoxes[0].text;
    EXPECT_FALSE(rig.view.shown);
}

TEST(DrosvelReleaseTest, WhatTheReleaseDoesNotAllowStopsTheUpdateBeforeTheButtonIsChanged) {
    const struct {
        const char* name;
        std::vector<std::string> hardware;
        std::function<void(UpdaterRig&)> change;  // after the start-up checks, before the click
        const char* reason;
    } cases[] = {
        {"Base.bin replaced after the start", {"2.1"},
         [](UpdaterRig& rig) { WriteFile(rig.folder.file("Base.bin"), MakeImage(kBaseVersion, kImageBytes, 9)); },
         "Base.bin is not the image manifest.json describes"},
        {"a release for other hardware", {"2.2", "3.0"}, [](UpdaterRig&) {},
         "Base.bin of release R1 is for hardware 2.2, 3.0, not for this button's hardware 2.1"},
    };
    // Both cases pass the start-up checks and reach an enabled update. The refusal comes only on
    // the click: after Base.bin is rewritten, or once the button's hardware 2.1 is known to be
    // outside the release's list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterRig rig;
        WriteRelease(rig, c.hardware);
        rig.Start({}, false);
        ASSERT_TRUE(rig.RunUntilVerdict());
        ASSERT_TRUE(rig.view.updateEnabled);
        c.change(rig);
        // Lines received so far are counted, so everything after the click can be checked and
        // nothing at all must have reached the button.
        const std::size_t before = rig.button.button().linesReceived().size();
        rig.f().OnUpdateButtonClick();
        rig.loop().advance(5000);

        EXPECT_EQ(rig.LinesFrom(before), std::vector<std::string>{});
        EXPECT_EQ(rig.view.info.rfind(RefusalStart(), 0), 0u) << rig.view.info;
        EXPECT_NE(rig.view.info.find(c.reason), std::string::npos) << rig.view.info;
        EXPECT_NE(rig.view.info.find(texts::kUpdateNotStarted), std::string::npos);
        EXPECT_FALSE(rig.f().UpdateInProgress);
        // The button still runs its old program.
        EXPECT_EQ(rig.button.button().programVersion(), "2.1.5.7");
    }
}

TEST(DrosvelReleaseTest, ImagesWithoutAManifestAreSaidToBeUnverified) {
    UpdaterRig rig;
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    // Images without a manifest are marked unverified, tagged in the caption, and still allowed to
    // update.
    EXPECT_EQ(rig.f().Bundle.state, firmware::BundleState::Unverified);
    EXPECT_TRUE(rig.view.caption.ends_with(texts::kUnverifiedImagesCaption)) << rig.view.caption;
    EXPECT_TRUE(rig.view.updateEnabled);
}

TEST(DrosvelReleaseTest, AVerifiedReleaseUpdatesAsBefore) {
    UpdaterRig rig;
    WriteRelease(rig);
    rig.Start({}, false);
    ASSERT_TRUE(rig.RunUntilVerdict());
    EXPECT_EQ(rig.f().Bundle.state, firmware::BundleState::Verified);
    EXPECT_FALSE(rig.view.caption.ends_with(texts::kUnverifiedImagesCaption)) << rig.view.caption;
    // A verified release passes its checks and goes through to the new program version.
    ASSERT_TRUE(rig.UpdateToTheEnd());
    EXPECT_EQ(rig.button.button().programVersion(), kBaseVersion);
}

}  // namespace
