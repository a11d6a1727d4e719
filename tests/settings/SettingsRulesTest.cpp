// The rules every command that changes settings applies to a whole record: the hot profile's main
// channel, the auto-test periods in the profile's frame, the port as its number; one table of
// records and what the rules make of them.

#include "settings/SettingsRules.h"

#include "settings/AutoTestPeriods.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace ostrel;

namespace {

constexpr std::uint32_t kMinute = kSecondsPerMinute;
constexpr std::uint32_t kHour = kSecondsPerHour;
constexpr std::uint32_t kDay = kSecondsPerDay;

const TParamRow& Row(const char* name) { return *FindParam(name); }

struct RuleCase {
    const char* label;
    std::uint32_t profile;  // PWRPF
    const char* mode;
    std::uint32_t main;     // ATEST1
    std::uint32_t reserve;  // ATEST2
    const char* port;
    // What the rules leave.
    const char* modeAfter;
    std::uint32_t mainAfter;
    std::uint32_t reserveAfter;
    const char* portAfter;
    std::vector<std::string> lines;  // "NAME: before -> after", in order, reasons left out
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.label; }

class SettingsRulesTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(SettingsRulesTest, RulesLeaveTheRecordAsTheProfileHoldsItAndSayWhatTheyChanged)
{
    const RuleCase& c = GetParam();
    TDeviceSettings s;
    s.setNumber(Row("PWRPF"), c.profile);
    s.setText(Row("MODE"), c.mode);
    s.setNumber(Row("ATEST1"), c.main);
    s.setNumber(Row("ATEST2"), c.reserve);
    s.setText(Row("PORT1"), c.port);
    s.setText(Row("APNN1"), "internet");

    const std::vector<TRuleChange> changes = ApplySettingsRules(s);

    EXPECT_EQ(s.text(Row("MODE")), c.modeAfter);
    EXPECT_EQ(s.number(Row("ATEST1")), c.mainAfter);
    EXPECT_EQ(s.number(Row("ATEST2")), c.reserveAfter);
    EXPECT_EQ(s.text(Row("PORT1")), c.portAfter);
    EXPECT_EQ(s.text(Row("APNN1")), "internet");
    std::vector<std::string> lines;
    for (const TRuleChange& change : changes) {
        lines.push_back(change.Setting + ": " + change.Before + " -> " + change.After);
        EXPECT_FALSE(change.Reason.empty()) << change.Setting;
    }
    EXPECT_EQ(lines, c.lines);
    const TDeviceSettings ruled = s;
    EXPECT_TRUE(ApplySettingsRules(s).empty()) << "the rules' result is what they leave alone";
    EXPECT_EQ(s, ruled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRulesTest,
    ::testing::Values(
        RuleCase{"warm_record_in_its_frame_is_left_alone", 2, "VG", kDay, kDay, "5050", "VG", kDay, kDay, "5050", {}},
        RuleCase{"hot_with_voice_main_uses_gprs", 1, "V", 90, 0, "5050", "G", 90, 0, "5050",
                 {"MODE: voice -> GPRS"}},
        RuleCase{"hot_keeps_a_reserve_other_than_gprs", 1, "CV", 90, 0, "5050", "GV", 90, 0, "5050",
                 {"MODE: CSD, reserve voice -> GPRS, reserve voice"}},
        RuleCase{"hot_drops_gprs_as_reserve_when_it_becomes_main", 1, "VG", 90, 0, "5050", "G", 90, 0, "5050",
                 {"MODE: voice, reserve GPRS -> GPRS"}},
        // The case that was stored as it came: voice main channel and a day's main period.
        RuleCase{"hot_from_a_warm_button", 1, "VG", kDay, kDay, "5050", "G", 30 * kMinute, kDay, "5050",
                 {"MODE: voice, reserve GPRS -> GPRS", "ATEST1: 86400 -> 1800"}},
        RuleCase{"hot_main_below_30_s", 1, "G", 10, 0, "5050", "G", 30, 0, "5050", {"ATEST1: 10 -> 30"}},
        RuleCase{"hot_main_off_is_not_off", 1, "G", 0, 0, "5050", "G", 30, 0, "5050", {"ATEST1: 0 -> 30"}},
        RuleCase{"hot_main_at_its_longest", 1, "G", 30 * kMinute, 0, "5050", "G", 30 * kMinute, 0, "5050", {}},
        RuleCase{"hot_reserve_of_half_an_hour_stays", 1, "G", 90, 30 * kMinute, "5050", "G", 90, 30 * kMinute, "5050", {}},
        RuleCase{"hot_reserve_under_a_minute_is_an_hour", 1, "G", 90, 30, "5050", "G", 90, kHour, "5050",
                 {"ATEST2: 30 -> 3600"}},
        RuleCase{"hot_reserve_in_whole_minutes", 1, "G", 90, kHour + 59, "5050", "G", 90, kHour, "5050",
                 {"ATEST2: 3659 -> 3600"}},
        RuleCase{"hot_reserve_beyond_48_h", 1, "G", 90, 60 * kHour, "5050", "G", 90, 48 * kHour, "5050",
                 {"ATEST2: 216000 -> 172800"}},
        RuleCase{"warm_shares_one_period_in_whole_hours", 2, "G", 25 * kHour + 5, 2 * kHour, "5050", "G", 2 * kHour,
                 2 * kHour, "5050", {"ATEST1: 90005 -> 7200"}},
        RuleCase{"warm_reserve_needs_the_main_one", 2, "VG", 0, kHour, "5050", "VG", 0, 0, "5050",
                 {"ATEST2: 3600 -> 0"}},
        RuleCase{"cold_whole_days", 3, "C", kHour, 0, "5050", "C", kDay, 0, "5050", {"ATEST1: 3600 -> 86400"}},
        RuleCase{"port_as_its_number", 2, "G", kDay, 0, "+5050", "G", kDay, 0, "5050",
                 {"PORT1: \"+5050\" -> \"5050\""}},
        // What the rules cannot judge they leave to the checks, which name it.
        RuleCase{"port_that_is_no_number_is_left", 2, "G", kDay, 0, "5O5O", "G", kDay, 0, "5O5O", {}},
        RuleCase{"unknown_profile_is_left", 0, "V", kDay, 0, "5050", "V", kDay, 0, "5050", {}},
        RuleCase{"unknown_channels_are_left", 1, "VV", 0, 0, "5050", "VV", 0, 0, "5050", {}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.label); });

TEST(FramedAutoTestPeriods, OnlyTheHotFrameHasALongestPeriodBeyondTheWindowsRoundTrip)
{
    // The window keeps a hot period longer than its units' maximum as loaded; the commands bring it
    // to the longest.
    EXPECT_EQ(StoredAutoTestPeriods(wpHot, {kDay, 60 * kHour}), (TAutoTestPeriods{kDay, 60 * kHour}));
    EXPECT_EQ(FramedAutoTestPeriods(wpHot, {kDay, 60 * kHour}), (TAutoTestPeriods{30 * kMinute, 48 * kHour}));
    // Warm and cold keep long periods, as their frames show them (days past the edit's maximum).
    EXPECT_EQ(FramedAutoTestPeriods(wpWarm, {8 * kDay, 0}), (TAutoTestPeriods{8 * kDay, 0}));
    EXPECT_EQ(FramedAutoTestPeriods(wpCold, {30 * kDay, 0}), (TAutoTestPeriods{30 * kDay, 0}));
}

}  // namespace
