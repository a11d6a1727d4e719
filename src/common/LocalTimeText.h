#pragma once
// Local date and time as the logs write them: the error log's "<short date> <long time>" in the
// user's locale, and the traffic logs' "yyyymmdd" date stamp. The formatting functions are pure so
// that tests can pass a fixed time and locale.

#include <ctime>
#include <locale>
#include <string>

namespace ostrel {

struct LocalTime {
    std::tm calendar{};   // local broken-down time
    int millisecond = 0;  // 0..999
};

// Now, in the local time zone.
LocalTime LocalNow();
// A moment in the local time zone; false (and calendar untouched) when the system cannot say
// (posix/ and win32/ LocalClock.cpp).
bool ToLocalCalendar(std::time_t seconds, std::tm& calendar);

// The error log's date and time of that moment in the user's locale: on Linux the locale the
// environment names (FormatLogDateTime with UserLocale), on Windows the user's regional settings.
std::string UserLogDateTime(const LocalTime& time);

// The user's locale (from LANG / LC_*), or the classic "C" locale when the environment names one
// that is not installed. UserLocale reads the environment once.
std::locale LocaleFromEnvironment();
const std::locale& UserLocale();

// The locale's short date, a blank and its long time; the time is left out at exactly midnight.
std::string FormatLogDateTime(const LocalTime& time, const std::locale& locale);

// "yyyymmdd".
std::string FormatDateStamp(const std::tm& calendar);

}  // namespace ostrel
