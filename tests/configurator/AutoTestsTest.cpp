// The auto-test frames without a widget: the periods to and from each profile's units, the rules
// of their boxes, and the limits that committed values move. The user is played through the
// frame's own input operations (a box changed, text committed into an edit).

#include "configurator/AutoTests.h"
#include "configurator/ColdAutoTestProfile.h"
#include "configurator/HotAutoTestProfile.h"
#include "configurator/WarmAutoTestProfile.h"
#include "settings/AutoTestPeriods.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ostrel {
namespace {

// The user types the text into the edit and commits it.
void TypeAndCommit(TAutoTestsFrame& frame, const char* edit, const char* text) { frame.CommitPeriodEdit(edit, text); }
// The user clicks the box.
void ClickMain(TAutoTestsFrame& frame) { frame.SetMainAutoTestChecked(!frame.MainAutoTestCB.Checked); }

constexpr std::uint32_t kHour = 3600;
constexpr std::uint32_t kDay = 24 * kHour;

enum class Profile { Cold, Warm, Hot };

TWorkProfile WorkProfileOf(Profile profile)
{
    switch (profile) {
    case Profile::Cold: return wpCold;
    case Profile::Warm: return wpWarm;
    case Profile::Hot: return wpHot;
    }
    return wpHot;
}

std::unique_ptr<TAutoTestsFrame> MakeFrame(Profile profile) { return MakeAutoTestFrame(WorkProfileOf(profile)); }

std::string Box(const TCheckBoxState& box) { return std::string(box.Checked ? "+" : "-") + (box.Enabled ? "" : "x"); }
std::string Edit(const TSpinEditState& edit) { return std::to_string(edit.Value) + (edit.Enabled ? "" : "x"); }

// What the frame shows, compactly: boxes as +/-, edits as their values (x: disabled).
std::string Shown(TAutoTestsFrame& frame)
{
    const std::string boxes = "M" + Box(frame.MainAutoTestCB) + " R" + Box(frame.ReserveAutoTestCB);
    if (auto* cold = dynamic_cast<TColdAutoTestProfileFrame*>(&frame))
        return boxes + " " + Edit(cold->TimeDaysSEdit) + "d";
    if (auto* warm = dynamic_cast<TWarmAutoTestProfileFrame*>(&frame))
        return boxes + " " + Edit(warm->TimeDaysSEdit) + "d " + Edit(warm->TimeHoursSEdit) + "h";
    auto& hot = dynamic_cast<THotAutoTestProfileFrame&>(frame);
    return boxes + " " + Edit(hot.MainMinutesSEdit) + ":" + Edit(hot.MainSecondsSEdit) + " "
           + Edit(hot.ReserveHoursSEdit) + "h " + Edit(hot.ReserveMinutesSEdit) + "m";
}

TEST(AutoTestFrameRules, NewFramesShowTheirInitialValues)
{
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

void PrintTo(const PeriodCase& c, std::ostream* out) { *out << c.name; }

class AutoTestFramePeriods : public ::testing::TestWithParam<PeriodCase> {};

// The periods as the settings binding moves them: main first, then reserve, then read back. The
// settings model (which the command line asks) stores the same periods as the frames.
TEST_P(AutoTestFramePeriods, SetThenShowThenGet)
{
    const PeriodCase& c = GetParam();
    auto frame = MakeFrame(c.profile);
    frame->SetMainAutoTestTime(c.setMain);
    frame->SetReserveAutoTestTime(c.setReserve);
    EXPECT_EQ(Shown(*frame), c.shown);
    EXPECT_EQ(frame->GetMainAutoTestTime(), c.getMain);
    EXPECT_EQ(frame->GetReserveAutoTestTime(), c.getReserve);
    const TAutoTestPeriods stored = StoredAutoTestPeriods(WorkProfileOf(c.profile), {c.setMain, c.setReserve});
    EXPECT_EQ(stored.Main, c.getMain);
    EXPECT_EQ(stored.Reserve, c.getReserve);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoTestFramePeriods,
    ::testing::Values(
        PeriodCase{"ColdOff", Profile::Cold, 0, 0, "M- R- 0xd", 0, 0},
        PeriodCase{"ColdSharedDaysKeepTheMainPeriod", Profile::Cold, 2 * kDay, 7 * kDay, "M+ R+ 2d", 2 * kDay, 2 * kDay},
        PeriodCase{"ColdReserveSwitchesMainOnWithOneDay", Profile::Cold, 0, 3 * kDay, "M+ R+ 1d", kDay, kDay},
        PeriodCase{"ColdUnderADayShowsOneDay", Profile::Cold, kHour, 0, "M+ R- 1d", kDay, 0},
        PeriodCase{"ColdLongPeriodSurvives", Profile::Cold, 30 * kDay, 0, "M+ R- 30d", 30 * kDay, 0},
        PeriodCase{"WarmOff", Profile::Warm, 0, 0, "M- R- 0xd 0xh", 0, 0},
        PeriodCase{"WarmDaysAndHours", Profile::Warm, 25 * kHour, 0, "M+ R- 1d 1h", 25 * kHour, 0},
        PeriodCase{"WarmReserveOverwritesSharedPeriod", Profile::Warm, 25 * kHour, 2 * kHour, "M+ R+ 0d 2h", 2 * kHour, 2 * kHour},
        PeriodCase{"WarmReserveNeedsMain", Profile::Warm, 0, 2 * kHour, "M- R- 0xd 0xh", 0, 0},
        PeriodCase{"HotOffMeansShortestMain", Profile::Hot, 0, 0, "M+x R- 0:30 0xh 0xm", 30, 0},
        PeriodCase{"HotMainBelowHalfAMinute", Profile::Hot, 10, 0, "M+x R- 0:30 0xh 0xm", 30, 0},
        PeriodCase{"HotMainMinutesAndSeconds", Profile::Hot, 90, 0, "M+x R- 1:30 0xh 0xm", 90, 0},
        // An hour or more is kept whole rather than wrapping round to a shorter period.
        PeriodCase{"HotMainOfAnHourIsNotLost", Profile::Hot, kHour, 0, "M+x R- 60:0 0xh 0xm", kHour, 0},
        PeriodCase{"HotReserveUnderAMinuteShowsOneHour", Profile::Hot, 90, 30, "M+x R+ 1:30 1h 0m", 90, kHour},
        PeriodCase{"HotReserveHoursAndMinutes", Profile::Hot, 90, 5 * kHour + 300, "M+x R+ 1:30 5h 5m", 90, 5 * kHour + 300},
        PeriodCase{"HotLongReserveIsNotCut", Profile::Hot, 90, 60 * kHour, "M+x R+ 1:30 60h 0xm", 90, 60 * kHour},
        PeriodCase{"HotLargestPeriodDoesNotOverflow", Profile::Hot, 0xFFFFFFFFu, 0, "M+x R- 71582788:15 0xh 0xm", 0xFFFFFFFFu, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoTestFrameRules, UncheckingMainSwitchesReserveOffAndCheckingAgainGivesTheShortestPeriod)
{
    struct Case {
        Profile profile;
        const char* off;
        const char* onAgain;
        std::uint32_t shortest;
    };
    for (const Case& c : {Case{Profile::Cold, "M- R- 0xd", "M+ R- 1d", kDay},
                          Case{Profile::Warm, "M- R- 0xd 0xh", "M+ R- 0d 1h", kHour}}) {
        auto frame = MakeFrame(c.profile);
        frame->SetMainAutoTestTime(3 * kDay);
        frame->SetReserveAutoTestTime(3 * kDay);
        ClickMain(*frame);
        EXPECT_EQ(Shown(*frame), c.off);
        EXPECT_EQ(frame->GetReserveAutoTestTime(), 0u);
        ClickMain(*frame);
        EXPECT_EQ(Shown(*frame), c.onAgain);
        EXPECT_EQ(frame->GetMainAutoTestTime(), c.shortest);
    }
}

TEST(AutoTestFrameRules, DisabledReserveBoxKeepsItsCheckAndItsPeriod)
{
    for (Profile profile : {Profile::Cold, Profile::Warm, Profile::Hot}) {
        auto frame = MakeFrame(profile);
        frame->SetMainAutoTestTime(2 * kDay);
        frame->SetReserveAutoTestTime(2 * kDay);
        const std::uint32_t reserve = frame->GetReserveAutoTestTime();
        ASSERT_GT(reserve, 0u);
        frame->SetReserveAutoTestEnabled(false);
        EXPECT_FALSE(frame->ReserveAutoTestCB.Enabled);
        EXPECT_TRUE(frame->ReserveAutoTestCB.Checked);
        EXPECT_EQ(frame->GetReserveAutoTestTime(), reserve);
    }
}

TEST(WarmAutoTestFrameRules, CommittedDaysMoveTheHoursMinimumAndTheLongestPeriodIsSevenDays)
{
    TWarmAutoTestProfileFrame frame;
    frame.SetMainAutoTestTime(5 * kHour);
    ASSERT_EQ(Shown(frame), "M+ R- 0d 5h");

    TypeAndCommit(frame, "TimeDaysSEdit", "1");
    EXPECT_EQ(Shown(frame), "M+ R- 1d 0h") << "the hours start again from 0 once there are days";
    EXPECT_EQ(frame.TimeHoursSEdit.Minimum, 0);

    TypeAndCommit(frame, "TimeHoursSEdit", "30");
    EXPECT_EQ(Shown(frame), "M+ R- 1d 23h");

    TypeAndCommit(frame, "TimeDaysSEdit", "9");
    EXPECT_EQ(Shown(frame), "M+ R- 7d 0xh");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 7 * kDay);

    TypeAndCommit(frame, "TimeDaysSEdit", "0");
    EXPECT_EQ(frame.TimeHoursSEdit.Minimum, 1);
    // A checked main box never reads as "off": 0 days 0 hours becomes the shortest period.
    EXPECT_EQ(frame.GetMainAutoTestTime(), kHour);

    TypeAndCommit(frame, "TimeHoursSEdit", "soon");
    EXPECT_EQ(frame.TimeHoursSEdit.Value, 1) << "no whole number: the committed value comes back";
}

TEST(HotAutoTestFrameRules, CommittedMinutesMoveTheSecondsMinimumAndTheLongestPeriodsAreExact)
{
    THotAutoTestProfileFrame frame;
    frame.SetMainAutoTestTime(45);
    frame.SetReserveAutoTestTime(2 * kHour);

    TypeAndCommit(frame, "MainMinutesSEdit", "1");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 60u) << "the seconds start again from 0 once there are minutes";
    TypeAndCommit(frame, "MainSecondsSEdit", "5");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 65u);

    TypeAndCommit(frame, "MainMinutesSEdit", "45");
    EXPECT_EQ(Shown(frame), "M+x R+ 30:0x 2h 0m");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 30 * 60u);

    // Back to 0 minutes: the hot main auto-test cannot read as "off", so the seconds come back
    // to their shortest usable value.
    TypeAndCommit(frame, "MainMinutesSEdit", "0");
    EXPECT_EQ(Shown(frame), "M+x R+ 0:30 2h 0m");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 30u);

    TypeAndCommit(frame, "ReserveMinutesSEdit", "15");
    TypeAndCommit(frame, "ReserveHoursSEdit", "48");
    EXPECT_EQ(Shown(frame), "M+x R+ 0:30 48h 0xm");
    EXPECT_EQ(frame.GetReserveAutoTestTime(), 48 * kHour);
    TypeAndCommit(frame, "ReserveHoursSEdit", "47");
    EXPECT_TRUE(frame.ReserveMinutesSEdit.Enabled);
}

TEST(HotAutoTestFrameRules, LoadedMinutesLetTheUserTypeSecondsBelowHalfAMinute)
{
    THotAutoTestProfileFrame frame;
    frame.SetMainAutoTestTime(95);
    TypeAndCommit(frame, "MainSecondsSEdit", "5");
    EXPECT_EQ(frame.GetMainAutoTestTime(), 65u);
}

// A period that comes from the settings sets the same limits as one the user commits: the hours
// of a loaded day may be 0, and the longest periods (7 days, 48 hours) cannot be typed past.
TEST(AutoTestFrameRules, LoadedPeriodsSetTheLimitsThatTypedOnesDo)
{
    TWarmAutoTestProfileFrame warm;
    warm.SetMainAutoTestTime(25 * kHour);
    TypeAndCommit(warm, "TimeHoursSEdit", "0");
    EXPECT_EQ(warm.GetMainAutoTestTime(), kDay);
    warm.SetMainAutoTestTime(7 * kDay);
    EXPECT_EQ(Shown(warm), "M+ R- 7d 0xh");
    // Switched off and on again the period starts from 0 days, where an hour is the least.
    ClickMain(warm);
    ClickMain(warm);
    TypeAndCommit(warm, "TimeHoursSEdit", "0");
    EXPECT_EQ(warm.GetMainAutoTestTime(), kHour);

    THotAutoTestProfileFrame hot;
    hot.SetReserveAutoTestTime(48 * kHour);
    EXPECT_EQ(Shown(hot), "M+x R+ 0:30 48h 0xm");
    hot.SetReserveAutoTestTime(47 * kHour);
    EXPECT_EQ(Shown(hot), "M+x R+ 0:30 47h 0m");
}

TEST(AutoTestFrameRules, EveryPeriodEditRevertsTextThatIsNoWholeNumber)
{
    for (Profile profile : {Profile::Cold, Profile::Warm, Profile::Hot}) {
        auto frame = MakeFrame(profile);
        frame->SetMainAutoTestTime(2 * kDay + 95);
        frame->SetReserveAutoTestTime(5 * kHour + 300);
        const std::string before = Shown(*frame);
        for (const TAutoTestsFrame::TPeriodEdit& edit : frame->PeriodEdits()) {
            SCOPED_TRACE(edit.Name);
            TypeAndCommit(*frame, edit.Name, "5x");
            EXPECT_EQ(Shown(*frame), before);
        }
    }
}

TEST(AutoTestFrameRules, GetOperationsCommitTextStillBeingTyped)
{
    TColdAutoTestProfileFrame frame;
    frame.SetMainAutoTestTime(kDay);
    frame.CommitPendingEdits = [&frame] { TypeAndCommit(frame, "TimeDaysSEdit", "9"); };  // "9" still typed
    EXPECT_EQ(frame.GetMainAutoTestTime(), 7 * kDay) << "committed with the range correction";
}

}  // namespace
}  // namespace ostrel
