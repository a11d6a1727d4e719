#include "settings/AutoTestPeriods.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace ostrel;

namespace {

constexpr std::uint32_t kMinute = kSecondsPerMinute;
constexpr std::uint32_t kHour = kSecondsPerHour;
constexpr std::uint32_t kDay = kSecondsPerDay;

struct PeriodCase {
    const char* label;
    TWorkProfile profile;
    TAutoTestPeriods shown;
    TAutoTestPeriods stored;
};
void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.label; }

class StoredAutoTestPeriodsTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(StoredAutoTestPeriodsTest, PeriodsComeBackAsTheProfileStoresThem)
{
    const PeriodCase& c = GetParam();
    const TAutoTestPeriods stored = StoredAutoTestPeriods(c.profile, c.shown);
    EXPECT_EQ(stored.Main, c.stored.Main);
    EXPECT_EQ(stored.Reserve, c.stored.Reserve);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, StoredAutoTestPeriodsTest,
    ::testing::Values(
        PeriodCase{"cold_both_keep_the_main_days", wpCold, {2 * kDay, 7 * kDay}, {2 * kDay, 2 * kDay}},
        PeriodCase{"cold_reserve_alone_switches_main_on_with_one_day", wpCold, {0, 3 * kDay}, {kDay, kDay}},
        PeriodCase{"cold_below_a_day_is_one_day", wpCold, {kHour, 0}, {kDay, 0}},
        PeriodCase{"cold_off", wpCold, {0, 0}, {0, 0}},
        PeriodCase{"warm_reserve_overwrites_the_shared_period", wpWarm, {25 * kHour, 2 * kHour}, {2 * kHour, 2 * kHour}},
        PeriodCase{"warm_reserve_without_main_stays_off", wpWarm, {0, 2 * kHour}, {0, 0}},
        PeriodCase{"warm_rounds_down_to_hours", wpWarm, {25 * kHour + 59 * kMinute, 0}, {25 * kHour, 0}},
        PeriodCase{"warm_below_an_hour_is_one_hour", wpWarm, {30 * kMinute, 0}, {kHour, 0}},
        PeriodCase{"warm_beyond_the_edits_is_kept", wpWarm, {8 * kDay, 0}, {8 * kDay, 0}},
        PeriodCase{"hot_main_off_is_the_shortest", wpHot, {0, 0}, {30, 0}},
        PeriodCase{"hot_main_below_30_s", wpHot, {10, 0}, {30, 0}},
        PeriodCase{"hot_main_minutes_and_seconds", wpHot, {90, 0}, {90, 0}},
        PeriodCase{"hot_main_an_hour_stays_an_hour", wpHot, {kHour, 0}, {kHour, 0}},
        PeriodCase{"hot_reserve_below_a_minute_is_one_hour", wpHot, {30, 30}, {30, kHour}},
        PeriodCase{"hot_reserve_rounds_down_to_minutes", wpHot, {30, 90}, {30, kMinute}},
        PeriodCase{"hot_reserve_of_60_hours_stays", wpHot, {30, 60 * kHour}, {30, 60 * kHour}}),
    [](const ::testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.label); });

TEST(AutoTestUnits, SplitAndJoinEachProfilesUnits)
{
    EXPECT_EQ(HotMainPeriodOf(90).Minutes, 1);
    EXPECT_EQ(HotMainPeriodOf(90).Seconds, 30);
    EXPECT_EQ(HotMainPeriodOf(0).Seconds, 30);
    EXPECT_EQ(HotMainSeconds({2, 5}), 125u);
    EXPECT_EQ(HotReservePeriodOf(49 * kHour + 5 * kMinute + 7).Hours, 49);
    EXPECT_EQ(HotReservePeriodOf(49 * kHour + 5 * kMinute + 7).Minutes, 5);
    EXPECT_EQ(HotReserveSeconds({1, 30}), 90 * kMinute);
    EXPECT_EQ(WarmPeriodOf(25 * kHour).Days, 1);
    EXPECT_EQ(WarmPeriodOf(25 * kHour).Hours, 1);
    EXPECT_EQ(WarmSeconds({7, 0}), 7 * kDay);
    EXPECT_EQ(ColdDaysOf(kDay - 1), 0);
    EXPECT_EQ(ColdSeconds(3), 3 * kDay);
    // Units typed far beyond the edits never wrap the 32-bit setting round.
    EXPECT_EQ(ColdSeconds(std::numeric_limits<int>::max()), std::numeric_limits<std::uint32_t>::max());
}

TEST(AutoTestUnits, UnitsLockEachOther)
{
    EXPECT_EQ(HotMainSecondsMinimum(0), 30);
    EXPECT_EQ(HotMainSecondsMinimum(1), 0);
    EXPECT_FALSE(HotMainSecondsLocked(29));
    EXPECT_TRUE(HotMainSecondsLocked(kHotMainMinutes.Maximum));
    EXPECT_FALSE(HotReserveMinutesLocked(47));
    EXPECT_TRUE(HotReserveMinutesLocked(kHotReserveHours.Maximum));
    EXPECT_EQ(WarmHoursMinimum(0), 1);
    EXPECT_EQ(WarmHoursMinimum(1), 0);
    EXPECT_FALSE(WarmHoursLocked(6));
    EXPECT_TRUE(WarmHoursLocked(kWarmDays.Maximum));
}

}  // namespace
