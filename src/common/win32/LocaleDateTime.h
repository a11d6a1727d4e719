#pragma once
// The error log's date and time as Windows formats them for a locale: the locale's short date,
// a blank and its long time; the time is left out at exactly midnight.

#include <string>

#include "common/LocalTimeText.h"

namespace ostrel::win32 {

// localeName as Windows names locales ("ru-RU"); empty for the user's own regional settings.
// Empty when Windows cannot format the time (an unknown locale, an impossible date).
std::string FormatLogDateTimeIn(const LocalTime& time, const std::wstring& localeName);

}  // namespace ostrel::win32
