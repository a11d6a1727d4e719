/*
 * Converts auto-test periods between stored seconds and each work profile's edit units, and
 * applies each profile's rules to a stored pair. The ...Of functions split seconds into units,
 * rounding down. The ...Seconds functions join units back through PeriodSeconds, which clamps to
 * the 32-bit range. A round trip through both therefore rounds a period down to the profile's
 * smallest unit. StoredAutoTestPeriods picks the profile's helper, which adds the first-period and
 * on/off rules, and FramedAutoTestPeriods adds the hot caps on top.
 */
#include "settings/AutoTestPeriods.h"

#include <algorithm>
#include <limits>

namespace ostrel {

std::uint32_t PeriodSeconds(long long seconds)
{
    // Negative totals become 0, and anything above 4294967295 becomes that maximum.
    return static_cast<std::uint32_t>(std::clamp<long long>(seconds, 0, std::numeric_limits<std::uint32_t>::max()));
}

TMinutesSeconds HotMainPeriodOf(std::uint32_t seconds)
{
    seconds = std::max(seconds, kShortestHotMainPeriod);
    // Every whole minute stays in Minutes, none become hours: 3725 s gives 62 min 5 s, and 10 s
    // gives 0 min 30 s.
    return {static_cast<int>(seconds / kSecondsPerMinute), static_cast<int>(seconds % kSecondsPerMinute)};
}

std::uint32_t HotMainSeconds(TMinutesSeconds period)
{
    // The long long sum keeps a large Minutes from overflowing int before the clamp.
    return PeriodSeconds(static_cast<long long>(period.Minutes) * kSecondsPerMinute + period.Seconds);
}

int HotMainSecondsMinimum(int minutes) { return minutes > 0 ? 0 : kHotMainSeconds.Minimum; }

bool HotMainSecondsLocked(int minutes) { return minutes == kHotMainMinutes.Maximum; }

THoursMinutes HotReservePeriodOf(std::uint32_t seconds)
{
    // Hours take every whole hour, minutes are the remaining whole minutes, and seconds are
    // dropped: 90061 s gives 25 h 1 min.
    return {static_cast<int>(seconds / kSecondsPerHour),
            static_cast<int>((seconds / kSecondsPerMinute) % kMinutesPerHour)};
}

std::uint32_t HotReserveSeconds(THoursMinutes period)
{
    const long long minutes = static_cast<long long>(period.Hours) * kMinutesPerHour + period.Minutes;
    return PeriodSeconds(minutes * kSecondsPerMinute);
}

// Using >= also locks the minutes when a loaded period already has hours past the maximum.
// WarmHoursLocked does the same for days.
bool HotReserveMinutesLocked(int hours) { return hours >= kHotReserveHours.Maximum; }

TDaysHours WarmPeriodOf(std::uint32_t seconds)
{
    // 97200 s gives 1 day 3 h. Minutes and seconds are dropped.
    return {static_cast<int>(seconds / kSecondsPerDay), static_cast<int>((seconds / kSecondsPerHour) % kHoursPerDay)};
}

std::uint32_t WarmSeconds(TDaysHours period)
{
    const long long hours = static_cast<long long>(period.Days) * kHoursPerDay + period.Hours;
    return PeriodSeconds(hours * kSecondsPerHour);
}

int WarmHoursMinimum(int days) { return days > 0 ? 0 : kWarmHours.Minimum; }

bool WarmHoursLocked(int days) { return days >= kWarmDays.Maximum; }

// This rounds down: 86399 s gives 0 days, which StoredColdPeriods raises to the first period.
int ColdDaysOf(std::uint32_t seconds) { return static_cast<int>(seconds / kSecondsPerDay); }

std::uint32_t ColdSeconds(int days) { return PeriodSeconds(static_cast<long long>(days) * kSecondsPerDay); }

namespace {

TAutoTestPeriods StoredHotPeriods(TAutoTestPeriods shown)
{
    TAutoTestPeriods stored;
    stored.Main = HotMainSeconds(HotMainPeriodOf(shown.Main));
    if (shown.Reserve > 0) {
        THoursMinutes reserve = HotReservePeriodOf(shown.Reserve);
        // A reserve under one minute rounds to 0 h 0 min, so it becomes one hour: 45 s is stored
        // as 3600 s, while 600 s stays 600 s.
        if (reserve.Hours == 0 && reserve.Minutes == 0)
            reserve = kFirstHotReservePeriod;
        stored.Reserve = HotReserveSeconds(reserve);
    }
    return stored;
}

TAutoTestPeriods StoredWarmPeriods(TAutoTestPeriods shown)
{
    if (shown.Main == 0)
        return {};  // the reserve auto-test cannot be on without the main one
    // Main 7200 with reserve 10800 stores 10800 for both. With the reserve off, main alone is
    // rounded and reserve stays 0.
    TDaysHours period = WarmPeriodOf(shown.Reserve > 0 ? shown.Reserve : shown.Main);
    if (period.Days == 0 && period.Hours == 0)
        period = kFirstWarmPeriod;
    const std::uint32_t seconds = WarmSeconds(period);
    return {seconds, shown.Reserve > 0 ? seconds : 0};
}

TAutoTestPeriods StoredColdPeriods(TAutoTestPeriods shown)
{
    if (shown.Main == 0 && shown.Reserve == 0)
        return {};
    // A reserve period alone switches the main auto-test on with the first period.
    const int days = std::max(shown.Main > 0 ? ColdDaysOf(shown.Main) : 0, kFirstColdDays);
    const std::uint32_t seconds = ColdSeconds(days);
    return {seconds, shown.Reserve > 0 ? seconds : 0};
}

}  // namespace

TAutoTestPeriods StoredAutoTestPeriods(TWorkProfile profile, TAutoTestPeriods shown)
{
    switch (profile) {
    case wpHot: return StoredHotPeriods(shown);
    case wpWarm: return StoredWarmPeriods(shown);
    case wpCold: return StoredColdPeriods(shown);
    }
    // Reached only for a profile value outside the three cases, which passes through unchanged.
    return shown;
}

TAutoTestPeriods FramedAutoTestPeriods(TWorkProfile profile, TAutoTestPeriods given)
{
    TAutoTestPeriods framed = StoredAutoTestPeriods(profile, given);
    if (profile == wpHot) {
        // The caps run after storing: a hot main of 3725 s stores as 3725 and is framed to 1800.
        // Warm and cold periods get no cap here.
        framed.Main = std::min(framed.Main, kLongestHotMainPeriod);
        framed.Reserve = std::min(framed.Reserve, kLongestHotReservePeriod);
    }
    return framed;
}

}  // namespace ostrel
