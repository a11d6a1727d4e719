#pragma once
// The auto-test periods (ATEST1 for the main channel, ATEST2 for the reserve one): seconds, 0 when
// that channel's auto-test is off. Each work profile edits them in units of its own, within limits
// of its own, and some units lock others:
// - hot: the main period in minutes and seconds, 30 s to 30 min, always on; the reserve period in
//   hours and minutes, 1 h to 48 h;
// - warm: one period for both channels in days and hours, 1 h to 7 days;
// - cold: one period for both channels in whole days, 1 to 7.
// The reserve auto-test is on only together with the main one (under the hot profile the main one
// is always on).

#include <cstdint>

#include "settings/WorkProfiles.h"

namespace ostrel {

inline constexpr std::uint32_t kSecondsPerMinute = 60;
inline constexpr std::uint32_t kSecondsPerHour = 60 * kSecondsPerMinute;
inline constexpr std::uint32_t kSecondsPerDay = 24 * kSecondsPerHour;
inline constexpr std::uint32_t kHoursPerDay = 24;
inline constexpr std::uint32_t kMinutesPerHour = 60;

// The range of a unit's edit and its value in a new frame.
struct TPeriodEditLimits {
    int Minimum;
    int Maximum;
    int Initial;
};

inline constexpr TPeriodEditLimits kHotMainMinutes{0, 30, 0};
inline constexpr TPeriodEditLimits kHotMainSeconds{30, 59, 30};  // the minimum while the minutes are 0
inline constexpr TPeriodEditLimits kHotReserveHours{1, 48, 1};
inline constexpr TPeriodEditLimits kHotReserveMinutes{0, 59, 0};
inline constexpr TPeriodEditLimits kWarmDays{0, 7, 0};
inline constexpr TPeriodEditLimits kWarmHours{1, 23, 1};  // the minimum while the days are 0
inline constexpr TPeriodEditLimits kColdDays{1, 7, 1};

// A period computed from the units, held to what the 32-bit setting can store.
std::uint32_t PeriodSeconds(long long seconds);

// Hot, main period.
struct TMinutesSeconds {
    int Minutes;
    int Seconds;
};
inline constexpr std::uint32_t kShortestHotMainPeriod = 30;
// Below 30 s it shows the shortest period (0 s would read "off", which the hot main auto-test is
// not); all whole minutes go to the minutes, so an hour or more stays what it is.
TMinutesSeconds HotMainPeriodOf(std::uint32_t seconds);
std::uint32_t HotMainSeconds(TMinutesSeconds period);
// Without whole minutes the seconds start at 30; with them at 0.
int HotMainSecondsMinimum(int minutes);
// At the longest main period (the minutes' maximum) the seconds are 0 and locked.
bool HotMainSecondsLocked(int minutes);

// Hot, reserve period.
struct THoursMinutes {
    int Hours;
    int Minutes;
};
// The period a switched-on reserve auto-test shows when its units are all 0.
inline constexpr THoursMinutes kFirstHotReservePeriod{1, 0};
// All whole hours go to the hours, so a long period is not cut to a short one.
THoursMinutes HotReservePeriodOf(std::uint32_t seconds);
std::uint32_t HotReserveSeconds(THoursMinutes period);
// At the longest reserve period (the hours' maximum) the minutes are 0 and locked.
bool HotReserveMinutesLocked(int hours);

// Warm, the shared period.
struct TDaysHours {
    int Days;
    int Hours;
};
inline constexpr TDaysHours kFirstWarmPeriod{0, 1};
TDaysHours WarmPeriodOf(std::uint32_t seconds);
std::uint32_t WarmSeconds(TDaysHours period);
// Without whole days the hours start at 1; with them at 0.
int WarmHoursMinimum(int days);
// At the longest period (the days' maximum) the hours are 0 and locked.
bool WarmHoursLocked(int days);

// Cold, the shared period: whole days, rounded down.
inline constexpr int kFirstColdDays = 1;
int ColdDaysOf(std::uint32_t seconds);
std::uint32_t ColdSeconds(int days);

struct TAutoTestPeriods {
    std::uint32_t Main = 0;
    std::uint32_t Reserve = 0;
    bool operator==(const TAutoTestPeriods&) const = default;
};

// The periods the configurator stores after showing the given ones in the profile's units: a hot
// main period below 30 s becomes 30 s; periods are rounded down to the profile's smallest unit and
// a period that rounds to 0 becomes the profile's first one; the warm and cold profiles share one
// period (the reserve one when both are on, cold keeps the main one), and their reserve auto-test
// is off without the main one (cold switches the main one on for it, warm switches the reserve off).
TAutoTestPeriods StoredAutoTestPeriods(TWorkProfile profile, TAutoTestPeriods shown);

// The longest hot periods: the frame's minutes and hours end there, and its units would take a
// longer period only past their maximum.
inline constexpr std::uint32_t kLongestHotMainPeriod = kHotMainMinutes.Maximum * kSecondsPerMinute;
inline constexpr std::uint32_t kLongestHotReservePeriod = kHotReserveHours.Maximum * kSecondsPerHour;

// The periods brought into the profile's frame, as every command that changes settings stores
// them: StoredAutoTestPeriods, and a hot period longer than the frame's longest becomes the longest.
// (The window keeps such a period as loaded, shown past its units' maximum.) A hot reserve period
// of whole minutes under an hour stays: the frame shows it as 0 hours and its minutes; only one
// under a minute becomes an hour.
TAutoTestPeriods FramedAutoTestPeriods(TWorkProfile profile, TAutoTestPeriods given);

}  // namespace ostrel
