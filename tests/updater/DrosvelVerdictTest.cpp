// The version verdict after the handshake: one row per rule that a button and its images can reach.
// (The rules of an update in progress and of its end are checked by the update tests.)

#include <gtest/gtest.h>

#include <ostream>

#include "updater/UpdaterRig.h"
#include "updater/UpdaterTexts.h"

namespace ostrel::testing {
namespace {

namespace texts = updater_texts;

// One row of the parameterised suite: the first three text fields set up the simulated button and
// Base.bin, and the last three are what the window must show once the verdict has settled.
struct VerdictCase {
    const char* name;
    const char* hardware;         // the button's hardware version
    const char* program;          // the release its main program runs
    const char* base;             // Base.bin's version
    // Passed to rig.Start as the command line. The rows show that only the first argument is taken
    // as the switch, and that its case does not matter.
    std::vector<std::string> arguments;
    std::string info;
    TDrosvelIcon icon;
    bool updateEnabled;
};
// Test names and failures show the case, not its bytes.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own: each case builds its own rig from GetParam().
class DrosvelVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

// Sets the button's hardware and program versions and Base.bin's version, starts the window, waits
// for the verdict and then compares the text, icon, button and shown image version.
TEST_P(DrosvelVerdictTest, VerdictFollowsTheVersions) {
    const VerdictCase& c = GetParam();
    sim::SimOptions options;
    options.hardwareVersion = c.hardware;
    options.programVersion = c.program;
    UpdaterRig rig(options);
    ImageVersions images;
    images.base = c.base;
    rig.Start(c.arguments, true, images);
    ASSERT_TRUE(rig.RunUntilVerdict());
    // The extra second of virtual time lets any text set after the first verdict replace it, so
    // the checks see the settled state and not a passing one.
    rig.loop().advance(1000);

    EXPECT_EQ(rig.view.info, c.info);
    EXPECT_EQ(rig.view.icon, c.icon);
    EXPECT_EQ(rig.view.updateEnabled, c.updateEnabled);
    EXPECT_EQ(rig.view.newSoftVersion, c.base);
}

const std::string kOtherHardware22 =
    std::string(texts::kOtherHardwarePrefix) + "2.2" + texts::kOtherHardwareSuffix;

INSTANTIATE_TEST_SUITE_P(
    Rules, DrosvelVerdictTest,
    ::testing::Values(
        // The hardware version cannot be read: the update is still offered.
        VerdictCase{"HardwareUnknown", "", "2.1.5.7", "2.1.6.0", {}, texts::kHardVersionUnknown, iiFailure, true},
        VerdictCase{"OtherHardware", "2.1", "2.1.5.7", "2.2.5.7", {}, kOtherHardware22, iiImpossible, false},
        VerdictCase{"OtherHardwareNearMiss", "2.10", "2.10.5.7", "2.1.6.0", {},
                    std::string(texts::kOtherHardwarePrefix) + "2.1" + texts::kOtherHardwareSuffix, iiImpossible,
                    false},
        VerdictCase{"OtherHardwareIgnored", "2.1", "2.1.5.7", "2.2.6.0", {"-IgnoreHWVersion"}, texts::kCanUpdate, iiOk,
                    true},
        VerdictCase{"OtherHardwareIgnoredAnyCase", "2.1", "2.1.5.7", "2.2.5.7", {"-iGnOrEhWvErSiOn"},
                    texts::kSameRelease, iiWarning, true},
        VerdictCase{"SwitchAsSecondArgumentIsIgnored", "2.1", "2.1.5.7", "2.2.5.7", {"x", "-IgnoreHWVersion"},
                    kOtherHardware22, iiImpossible, false},
        VerdictCase{"NewerImage", "2.1", "2.1.5.7", "2.1.6.0", {}, texts::kCanUpdate, iiOk, true},
        VerdictCase{"OlderImage", "2.1", "2.1.5.7", "2.1.5.0", {}, texts::kOlderRelease, iiWarning, true},
        VerdictCase{"SameRelease", "2.1", "2.1.5.7", "2.1.5.7", {}, texts::kSameRelease, iiWarning, true},
        VerdictCase{"SameReleaseWithSuffix", "2.1", "2.1.5.7-b", "2.1.5.7", {}, texts::kSameRelease, iiWarning, true},
        // Releases compare as text: 3.10 sorts before 3.9, so this image counts as older.
        VerdictCase{"ReleasesCompareAsText", "2.1", "2.1.3.9", "2.1.3.10", {}, texts::kOlderRelease, iiWarning,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::testing

namespace ostrel::testing {
namespace {

// Every rule of the verdict on the window's fields alone, the rules of an update included.
TEST(DrosvelVerdictFieldsTest, FirstRuleThatAppliesSetsTextIconAndButton) {
    namespace texts = updater_texts;
    // Set as InfoText before each case. Seeing it unchanged afterwards means CheckVersions left
    // the text alone, as in the not-ready and version-not-yet-read rows.
    const std::string kKeep = "(text before the verdict)";
    struct Case {
        const char* name;
        bool deviceReady;
        const char* hard;
        const char* soft;
        const char* fresh;  // Base.bin's version
        bool ignoreHW, inProgress, finished;
        std::string info;
        TDrosvelIcon icon;
        bool enabled;
        // Expected after the call; the bar is made visible before it, so hidden means
        // CheckVersions hid it.
        bool progressHidden;  // the end of an update, and a verdict outside one, hide the bar
    };
    const Case cases[] = {
        {"NotReadyOnlyRefreshes", false, "2.1", "2.1.5.7", "2.1.6.0", false, false, false, kKeep, iiInformation, false, false},
        {"Rule1NoHardware", true, "", "2.1.5.7", "2.1.6.0", false, false, false, texts::kHardVersionUnknown, iiFailure, true, true},
        {"Rule1NoImageVersion", true, "2.1", "2.1.5.7", "", false, false, false, texts::kHardVersionUnknown, iiFailure, true, true},
        {"Rule2OtherHardware", true, "2.1", "2.1.5.7", "2.2.6.0", false, false, false,
         std::string(texts::kOtherHardwarePrefix) + "2.2" + texts::kOtherHardwareSuffix, iiImpossible, false, true},
        {"Rule3InProgress", true, "2.1", "", "2.1.6.0", false, true, false, texts::kUpdateInProgress, iiOk, false, false},
        {"Rule3InProgressOtherHardwareIgnored", true, "2.1", "", "2.2.6.0", true, true, false, texts::kUpdateInProgress, iiOk, false, false},
        {"Rule4aSucceeded", true, "2.1", "2.1.6.0", "2.1.6.0", false, false, true, texts::kUpdateSucceeded, iiOk, false, true},
        {"Rule4bOtherRelease", true, "2.1", "2.1.5.7", "2.1.6.0", false, false, true, texts::kUpdateFailed, iiFailure, false, true},
        {"Rule4cVersionNotYetRead", true, "2.1", "", "2.1.6.0", false, false, true, kKeep, iiInformation, false, true},
        {"Rule5aNewer", true, "2.1", "2.1.5.7", "2.1.6.0", false, false, false, texts::kCanUpdate, iiOk, true, true},
        {"Rule5bOlder", true, "2.1", "2.1.6.1", "2.1.6.0", false, false, false, texts::kOlderRelease, iiWarning, true, true},
        {"Rule5cSame", true, "2.1", "2.1.6.0", "2.1.6.0", false, false, false, texts::kSameRelease, iiWarning, true, true},
        {"Rule6SoftwareUnknown", true, "2.1", "", "2.1.6.0", false, false, false, texts::kSoftVersionUnknown, iiWarning, true, true},
    };
    // A fresh view, loop and form for each case keeps flags from one row out of the next. The form
    // gets no device source or folders, because only CheckVersions is called.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view;
        ManualEventLoop loop;
        TDrosvelMainForm form({&loop, {}, nullptr, {}, {}, {}, {}}, view);
        form.InfoText = kKeep;
        form.ProgressBarVisible = true;
        form.DeviceReady = c.deviceReady;
        form.HardVersionText = c.hard;
        form.SoftVersionText = c.soft;
        form.NewSoftVersionText = c.fresh;
        form.IgnoreHWVersion = c.ignoreHW;
        form.UpdateInProgress = c.inProgress;
        form.UpdateFinished = c.finished;
        form.CheckVersions();
        EXPECT_EQ(view.info, c.info);
        EXPECT_EQ(view.icon, c.icon);
        EXPECT_EQ(view.updateEnabled, c.enabled);
        EXPECT_EQ(form.ProgressBarVisible, !c.progressHidden);
        // An empty version is shown as kVersionMissing, and any other version as it stands.
        EXPECT_EQ(view.hardVersion, *c.hard ? c.hard : texts::kVersionMissing);
        EXPECT_EQ(view.currSoftVersion, *c.soft ? c.soft : texts::kVersionMissing);
        // Base.bin's version is shown as given, even when it is empty.
        EXPECT_EQ(view.newSoftVersion, c.fresh);
    }
}

}  // namespace
}  // namespace ostrel::testing
