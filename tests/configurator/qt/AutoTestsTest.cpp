// The auto-test frame on widgets: it shows the logic's frame as it is, and the user's clicks and
// typing reach the frame's rules through it. The frames' rules without a widget are proved in
// tests/configurator/AutoTestsTest.cpp; here each goes through the widget's boxes and edits.

#include "configurator/AutoTests.h"
#include "configurator/ColdAutoTestProfile.h"
#include "configurator/HotAutoTestProfile.h"
#include "configurator/WarmAutoTestProfile.h"
#include "configurator/qt/AutoTestFrameWidget.h"
#include "configurator/qt/widgets/SpinEdit.h"
#include "settings/AutoTestPeriods.h"

#include "configurator/qt/UserInput.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <memory>

namespace ostrel {
namespace {

using testing::TypeAndCommit;

// Periods are in seconds, as the frames' get and set operations take them: kHour is 3600 and kDay
// is 86400.
constexpr std::uint32_t kHour = 3600;
constexpr std::uint32_t kDay = 24 * kHour;

// The three work profiles as a test parameter, turned into the logic's TWorkProfile by
// WorkProfileOf.
enum class Profile { Cold, Warm, Hot };

TWorkProfile WorkProfileOf(Profile profile)
{
    switch (profile) {
    case Profile::Cold: return wpCold;
    case Profile::Warm: return wpWarm;
    case Profile::Hot: return wpHot;
    }
    // Reached only for a value outside the three enumerators, which then falls back to the hot
    // profile.
    return wpHot;
}

// The logic's frame and the widget that shows it; the frame's operations are shown at once, as
// the logic shows them after each.
struct ShownFrame {
    // Members are built in declaration order, so frame exists before widget is given *frame.
    // Swapping the two fields would hand the widget an empty pointer.
    explicit ShownFrame(std::unique_ptr<TAutoTestsFrame> made)
        : frame(std::move(made)), widget(*frame)
    {
    }
    std::unique_ptr<TAutoTestsFrame> frame;
    AutoTestFrameWidget widget;

    // Each setter changes the frame first and then redraws the widget, as the logic does after
    // every operation. The getters below read the frame directly.
    void SetMainAutoTestTime(std::uint32_t seconds) { frame->SetMainAutoTestTime(seconds); widget.ShowFrame(); }
    void SetReserveAutoTestTime(std::uint32_t seconds) { frame->SetReserveAutoTestTime(seconds); widget.ShowFrame(); }
    void SetReserveAutoTestEnabled(bool enabled) { frame->SetReserveAutoTestEnabled(enabled); widget.ShowFrame(); }
    std::uint32_t GetMainAutoTestTime() { return frame->GetMainAutoTestTime(); }
    std::uint32_t GetReserveAutoTestTime() { return frame->GetReserveAutoTestTime(); }
    QCheckBox* MainAutoTestCB() const { return widget.MainAutoTestCB; }
    QCheckBox* ReserveAutoTestCB() const { return widget.ReserveAutoTestCB; }
    // The edit names depend on the profile: TimeDaysSEdit for cold; TimeDaysSEdit and
    // TimeHoursSEdit for warm; MainMinutes, MainSeconds, ReserveHours and ReserveMinutes for hot.
    SpinEdit* Edit(const char* name) const { return widget.PeriodEdit(name); }
};

// MakeAutoTestFrame picks the frame class for the work profile, and the returned ShownFrame owns
// it.
std::unique_ptr<ShownFrame> MakeFrame(Profile profile)
{
    return std::make_unique<ShownFrame>(MakeAutoTestFrame(WorkProfileOf(profile)));
}

QString Box(const QCheckBox* box)
{
    // A checked, enabled box reads "+", and an unchecked, disabled one reads "-x".
    return QString(box->isChecked() ? "+" : "-") + (box->isEnabled() ? "" : "x");
}
// A value of 0 in a disabled edit reads "0x".
QString Edit(const SpinEdit* edit) { return QString::number(edit->value()) + (edit->isEnabled() ? "" : "x"); }

// What the widget shows, compactly: boxes as +/-, edits as their values (x: disabled).
QString Shown(const ShownFrame& shown)
{
    const QString boxes = "M" + Box(shown.MainAutoTestCB()) + " R" + Box(shown.ReserveAutoTestCB());
    // Chooses the edits by the frame's own Profile, so a frame built directly prints the same way
    // as one made from a Profile. Hot falls through to after the switch, giving main
    // minutes:seconds, then reserve hours and minutes, as in "M+x R- 0:30 1h 0m".
    switch (shown.frame->Profile) {
    case wpCold: return boxes + " " + Edit(shown.Edit("TimeDaysSEdit")) + "d";
    case wpWarm: return boxes + " " + Edit(shown.Edit("TimeDaysSEdit")) + "d " + Edit(shown.Edit("TimeHoursSEdit")) + "h";
    case wpHot: break;
    }
    return boxes + " " + Edit(shown.Edit("MainMinutesSEdit")) + ":" + Edit(shown.Edit("MainSecondsSEdit")) + " "
           + Edit(shown.Edit("ReserveHoursSEdit")) + "h " + Edit(shown.Edit("ReserveMinutesSEdit")) + "m";
}

TEST(AutoTestFrames, NewFramesShowTheirInitialValues)
{
    // Cold starts off at 1 day, and warm starts off at 0 days 1 hour. Hot starts with its main box
    // checked but disabled, at 0:30, with a 1-hour reserve.
    EXPECT_EQ(Shown(*MakeFrame(Profile::Cold)), "M- R- 1d");
    EXPECT_EQ(Shown(*MakeFrame(Profile::Warm)), "M- R- 0d 1h");
    EXPECT_EQ(Shown(*MakeFrame(Profile::Hot)), "M+x R- 0:30 1h 0m");
}

struct PeriodCase {
    const char* name;
    Profile profile;
    std::uint32_t setMain;
    std::uint32_t setReserve;
    const char* shown;
    std::uint32_t getMain;
    std::uint32_t getReserve;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const PeriodCase& c, std::ostream* out) { *out << c.name; }

class AutoTestPeriods : public ::testing::TestWithParam<PeriodCase> {};

// The widget shows what the logic's operations made of the frame, values outside an edit's range
// included. (Every period of every profile is in the frames' own tests, without a widget.)
TEST_P(AutoTestPeriods, SetThenShowThenGet)
{
    const PeriodCase& c = GetParam();
    auto frame = MakeFrame(c.profile);
    frame->SetMainAutoTestTime(c.setMain);
    frame->SetReserveAutoTestTime(c.setReserve);
    EXPECT_EQ(Shown(*frame), c.shown);
    EXPECT_EQ(frame->GetMainAutoTestTime(), c.getMain);
    EXPECT_EQ(frame->GetReserveAutoTestTime(), c.getReserve);
}

// ColdShared sets 2 and 7 days, yet both read back as 2 days. Warm's 2-hour reserve replaces the
// 25-hour main. Hot shows a 1-hour main as 60:0 and a 60-hour reserve as 60h, with its minutes
// disabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutoTestPeriods,
    ::testing::Values(
        PeriodCase{"ColdOff", Profile::Cold, 0, 0, "M- R- 0xd", 0, 0},
        PeriodCase{"ColdSharedDaysKeepTheMainPeriod", Profile::Cold, 2 * kDay, 7 * kDay, "M+ R+ 2d", 2 * kDay, 2 * kDay},
        PeriodCase{"WarmReserveOverwritesSharedPeriod", Profile::Warm, 25 * kHour, 2 * kHour, "M+ R+ 0d 2h", 2 * kHour, 2 * kHour},
        PeriodCase{"HotMainOfAnHourIsNotLost", Profile::Hot, kHour, 0, "M+x R- 60:0 0xh 0xm", kHour, 0},
        PeriodCase{"HotLongReserveIsNotCut", Profile::Hot, 90, 60 * kHour, "M+x R+ 1:30 60h 0xm", 90, 60 * kHour}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoTestFrames, UncheckingMainSwitchesReserveOffAndCheckingAgainGivesTheShortestPeriod)
{
    // off and onAgain are what Shown prints after the first and the second click. shortest is the
    // main period expected after the second click.
    struct Case {
        Profile profile;
        const char* off;
        const char* onAgain;
        std::uint32_t shortest;
    };
    // Hot is not included, because its main box is disabled ("M+x").
    for (const Case& c : {Case{Profile::Cold, "M- R- 0xd", "M+ R- 1d", kDay},
                          Case{Profile::Warm, "M- R- 0xd 0xh", "M+ R- 0d 1h", kHour}}) {
        auto frame = MakeFrame(c.profile);
        frame->SetMainAutoTestTime(3 * kDay);
        frame->SetReserveAutoTestTime(3 * kDay);
        // click() toggles the box and emits its signals, so the change reaches the frame through
        // the widget's handlers.
        frame->MainAutoTestCB()->click();
        EXPECT_EQ(Shown(*frame), c.off);
        EXPECT_EQ(frame->GetReserveAutoTestTime(), 0u);
        frame->MainAutoTestCB()->click();
        EXPECT_EQ(Shown(*frame), c.onAgain);
        EXPECT_EQ(frame->GetMainAutoTestTime(), c.shortest);
    }
}

TEST(AutoTestFrames, DisabledReserveBoxKeepsItsCheckAndItsPeriod)
{
    for (Profile profile : {Profile::Cold, Profile::Warm, Profile::Hot}) {
        auto frame = MakeFrame(profile);
        frame->SetMainAutoTestTime(2 * kDay);
        frame->SetReserveAutoTestTime(2 * kDay);
        const std::uint32_t reserve = frame->GetReserveAutoTestTime();
        // Makes sure each profile, hot included, really holds a reserve before the box is
        // disabled.
        ASSERT_GT(reserve, 0u);
        frame->SetReserveAutoTestEnabled(false);
        EXPECT_FALSE(frame->ReserveAutoTestCB()->isEnabled());
        EXPECT_TRUE(frame->ReserveAutoTestCB()->isChecked());
        EXPECT_EQ(frame->GetReserveAutoTestTime(), reserve);
    }
}

TEST(WarmAutoTestFrame, CommittedDaysMoveTheHoursMinimumAndTheLongestPeriodIsSevenDays)
{
    // Built directly, not through MakeFrame, so the warm class itself is under test.
    ShownFrame frame(std::make_unique<TWarmAutoTestProfileFrame>());
    frame.SetMainAutoTestTime(5 * kHour);
    ASSERT_EQ(Shown(frame), "M+ R- 0d 5h");

    // TypeAndCommit types and commits the text, so the widget's edit handlers run before Shown
    // reads the controls.
    TypeAndCommit(frame.Edit("TimeDaysSEdit"), "1");
    EXPECT_EQ(Shown(frame), "M+ R- 1d 0h") << "the hours start again from 0 once there are days";
    EXPECT_EQ(frame.Edit("TimeHoursSEdit")->minimum(), 0);

    // 30 hours is past the edit's top and shows as 23, the most whole hours below a day.
    TypeAndCommit(frame.Edit("TimeHoursSEdit"), "30");
    EXPECT_EQ(Shown(frame), "M+ R- 1d 23h");

    // 9 days is clamped to 7. At 7 days the hours edit is disabled at 0, so the period is exactly
    // 7 × 86400 seconds.
    TypeAndCommit(frame.Edit("TimeDaysSEdit"), "9");
    EXPECT_EQ(Shown(frame), "M+ R- 7d 0xh");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 7 * kDay);

    TypeAndCommit(frame.Edit("TimeDaysSEdit"), "0");
    EXPECT_EQ(frame.Edit("TimeHoursSEdit")->minimum(), 1);
    // A checked main box never reads as "off": 0 days 0 hours becomes the shortest period.
    EXPECT_EQ(frame.GetMainAutoTestTime(), kHour);

    TypeAndCommit(frame.Edit("TimeHoursSEdit"), "soon");
    EXPECT_EQ(frame.Edit("TimeHoursSEdit")->value(), 1) << "no whole number: the committed value comes back";
}

TEST(HotAutoTestFrame, CommittedMinutesMoveTheSecondsMinimumAndTheLongestPeriodsAreExact)
{
    ShownFrame frame(std::make_unique<THotAutoTestProfileFrame>());
    frame.SetMainAutoTestTime(45);
    frame.SetReserveAutoTestTime(2 * kHour);

    // From 0:45, committing 1 minute gives 1:00, which is 60 seconds; adding 5 seconds then gives
    // 1:05, which is 65 seconds.
    TypeAndCommit(frame.Edit("MainMinutesSEdit"), "1");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 60u) << "the seconds start again from 0 once there are minutes";
    TypeAndCommit(frame.Edit("MainSecondsSEdit"), "5");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 65u);

    // 45 minutes is clamped to 30. At 30 minutes the seconds edit is disabled at 0, so 30:00 (1800
    // seconds) is the longest hot main period.
    TypeAndCommit(frame.Edit("MainMinutesSEdit"), "45");
    EXPECT_EQ(Shown(frame), "M+x R+ 30:0x 2h 0m");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 30 * 60u);

    // Back to 0 minutes: the hot main auto-test cannot read as "off", so the seconds come back
    // to their shortest usable value.
    TypeAndCommit(frame.Edit("MainMinutesSEdit"), "0");
    EXPECT_EQ(Shown(frame), "M+x R+ 0:30 2h 0m");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 30u);

    // Reserve minutes are set first, so 48 hours then shows them forced to 0 and disabled. At 47
    // hours they become editable again.
    TypeAndCommit(frame.Edit("ReserveMinutesSEdit"), "15");
    TypeAndCommit(frame.Edit("ReserveHoursSEdit"), "48");
    EXPECT_EQ(Shown(frame), "M+x R+ 0:30 48h 0xm");
    EXPECT_EQ(frame.GetReserveAutoTestTime(), 48 * kHour);
    TypeAndCommit(frame.Edit("ReserveHoursSEdit"), "47");
    EXPECT_TRUE(frame.Edit("ReserveMinutesSEdit")->isEnabled());
}

TEST(HotAutoTestFrame, LoadedMinutesLetTheUserTypeSecondsBelowHalfAMinute)
{
    ShownFrame frame(std::make_unique<THotAutoTestProfileFrame>());
    // 95 seconds loads as 1:35. With a minute present, 5 seconds is accepted and gives 1:05, which
    // is 65 seconds.
    frame.SetMainAutoTestTime(95);
    TypeAndCommit(frame.Edit("MainSecondsSEdit"), "5");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 65u);
}

// A period that comes from the settings sets the same limits as one the user commits: the hours
// of a loaded day may be 0, and the longest periods (7 days, 48 hours) cannot be typed past.
TEST(AutoTestFrames, LoadedPeriodsSetTheLimitsThatTypedOnesDo)
{
    ShownFrame warm(std::make_unique<TWarmAutoTestProfileFrame>());
    // 25 hours loads as 1 day 1 hour, so 0 hours is allowed and committing it leaves exactly one
    // day.
    warm.SetMainAutoTestTime(25 * kHour);
    TypeAndCommit(warm.Edit("TimeHoursSEdit"), "0");
    EXPECT_EQ(warm.GetMainAutoTestTime(), kDay);
    warm.SetMainAutoTestTime(7 * kDay);
    EXPECT_EQ(Shown(warm), "M+ R- 7d 0xh");
    // Switched off and on again the period starts from 0 days, where an hour is the least.
    warm.MainAutoTestCB()->click();
    warm.MainAutoTestCB()->click();
    TypeAndCommit(warm.Edit("TimeHoursSEdit"), "0");
    EXPECT_EQ(warm.GetMainAutoTestTime(), kHour);

    ShownFrame hot(std::make_unique<THotAutoTestProfileFrame>());
    hot.SetReserveAutoTestTime(48 * kHour);
    EXPECT_EQ(Shown(hot), "M+x R+ 0:30 48h 0xm");
    hot.SetReserveAutoTestTime(47 * kHour);
    EXPECT_EQ(Shown(hot), "M+x R+ 0:30 47h 0m");
}

TEST(AutoTestFrames, EveryPeriodEditRevertsTextThatIsNoWholeNumber)
{
    for (Profile profile : {Profile::Cold, Profile::Warm, Profile::Hot}) {
        auto frame = MakeFrame(profile);
        // These odd periods (2 days + 95 s, 5 h + 300 s) put nonzero values in several edits, so a
        // revert to any other value would change the string.
        frame->SetMainAutoTestTime(2 * kDay + 95);
        frame->SetReserveAutoTestTime(5 * kHour + 300);
        const QString before = Shown(*frame);
        // findChildren visits every SpinEdit the widget holds, whatever the profile.
        for (SpinEdit* edit : frame->widget.findChildren<SpinEdit*>()) {
            SCOPED_TRACE(edit->objectName().toStdString());
            TypeAndCommit(edit, "5x");
            EXPECT_EQ(Shown(*frame), before);
        }
    }
}

TEST(AutoTestFrames, GetOperationsCommitTextStillBeingTyped)
{
    ShownFrame frame(std::make_unique<TColdAutoTestProfileFrame>());
    frame.SetMainAutoTestTime(kDay);
    // TypeOver only types the text without committing it. GetMainAutoTestTime must commit it, and
    // 9 days is clamped to the cold maximum of 7.
    testing::TypeOver(frame.Edit("TimeDaysSEdit"), "9");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 7 * kDay) << "committed with the range correction";
}

}  // namespace
}  // namespace ostrel
