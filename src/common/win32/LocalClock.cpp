// The local clock and the log's date and time on Windows, formatted by the user's regional
// settings (GetDateFormatEx / GetTimeFormatEx).

#include <windows.h>

#include "common/win32/LocaleDateTime.h"
#include "common/win32/WideText.h"

namespace ostrel {

namespace win32 {

namespace {

SYSTEMTIME SystemTimeOf(const LocalTime& time) {
    const std::tm& t = time.calendar;
    SYSTEMTIME result{};
    result.wYear = static_cast<WORD>(t.tm_year + 1900);
    result.wMonth = static_cast<WORD>(t.tm_mon + 1);
    result.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    result.wDay = static_cast<WORD>(t.tm_mday);
    result.wHour = static_cast<WORD>(t.tm_hour);
    result.wMinute = static_cast<WORD>(t.tm_min);
    result.wSecond = static_cast<WORD>(t.tm_sec);
    result.wMilliseconds = static_cast<WORD>(time.millisecond);
    return result;
}

// Room for any date or time text Windows makes (they are a few dozen characters).
constexpr int kFormattedTextChars = 128;

}  // namespace

std::string FormatLogDateTimeIn(const LocalTime& time, const std::wstring& localeName) {
    const SYSTEMTIME when = SystemTimeOf(time);
    const wchar_t* locale = localeName.empty() ? LOCALE_NAME_USER_DEFAULT : localeName.c_str();
    wchar_t date[kFormattedTextChars];
    const int dateLength = GetDateFormatEx(locale, DATE_SHORTDATE, &when, nullptr, date, kFormattedTextChars, nullptr);
    if (dateLength <= 0)
        return {};
    std::string result = Utf8FromWide(std::wstring_view(date, static_cast<std::size_t>(dateLength - 1)));
    const std::tm& t = time.calendar;
    const bool midnight = t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0 && time.millisecond == 0;
    if (midnight)
        return result;
    wchar_t clock[kFormattedTextChars];
    // No flags and no format: the locale's long time format.
    const int clockLength = GetTimeFormatEx(locale, 0, &when, nullptr, clock, kFormattedTextChars);
    if (clockLength <= 0)
        return {};
    return result + ' ' + Utf8FromWide(std::wstring_view(clock, static_cast<std::size_t>(clockLength - 1)));
}

}  // namespace win32

bool ToLocalCalendar(std::time_t seconds, std::tm& calendar) {
    std::tm local{};
    if (localtime_s(&local, &seconds) != 0)
        return false;
    calendar = local;
    return true;
}

std::string UserLogDateTime(const LocalTime& time) { return win32::FormatLogDateTimeIn(time, {}); }

}  // namespace ostrel
