#pragma once
// A fixed local time for the tests of the log's date and time.

#include "common/LocalTimeText.h"

namespace ostrel::testing {

inline LocalTime At(int year, int month, int day, int hour, int minute, int second, int millisecond = 0) {
    LocalTime t;
    t.calendar.tm_year = year - 1900;
    t.calendar.tm_mon = month - 1;
    t.calendar.tm_mday = day;
    t.calendar.tm_hour = hour;
    t.calendar.tm_min = minute;
    t.calendar.tm_sec = second;
    t.millisecond = millisecond;
    return t;
}

}  // namespace ostrel::testing
