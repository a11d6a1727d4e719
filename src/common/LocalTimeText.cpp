/*
 * Reads the current local time with its milliseconds, reads the user's locale once, and turns a
 * moment into the error log's date and time or a yyyymmdd stamp. LocalNow throws when the calendar
 * cannot be read, and GetDateStamp turns that into an empty stamp.
 */
#include "common/LocalTimeText.h"

#include <chrono>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "common/CommonUtils.h"

namespace ostrel {

LocalTime LocalNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    LocalTime result;
    if (!ToLocalCalendar(seconds, result.calendar))
        throw Exception(kInOutErrorClass, "the local time cannot be read");
    // The milliseconds come from the same now as the seconds, so both describe one instant.
    result.millisecond =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // The % of a negative count is negative in C++: a count of -1500 leaves -500, which becomes
    // 500.
    if (result.millisecond < 0)  // clocks before 1970
        result.millisecond += 1000;
    return result;
}

std::locale LocaleFromEnvironment() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

const std::locale& UserLocale() {
    // A function-local static is set up once, on the first call, so later changes to the
    // environment are not seen.
    static const std::locale locale = LocaleFromEnvironment();
    return locale;
}

std::string FormatLogDateTime(const LocalTime& time, const std::locale& locale) {
    const std::tm& t = time.calendar;
    // The milliseconds count too, so 00:00:00.001 still shows its time.
    const bool midnight = t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0 && time.millisecond == 0;
    std::ostringstream out;
    out.imbue(locale);
    out << std::put_time(&t, "%x");
    if (!midnight)
        out << ' ' << std::put_time(&t, "%X");
    return out.str();
}

std::string FormatDateStamp(const std::tm& calendar) {
    char text[40];  // room for any int fields, so nothing is ever cut
    // tm_year counts from 1900 and tm_mon from 0: year 124 and month 0 give "202401".
    std::snprintf(text, sizeof text, "%04d%02d%02d", calendar.tm_year + 1900, calendar.tm_mon + 1,
                  calendar.tm_mday);
    return text;
}

std::string GetDateStamp() {
    try {
        return FormatDateStamp(LocalNow().calendar);
    } catch (...) {
        return {};  // the traffic log then has no date in its name; nothing is logged
    }
}

}  // namespace ostrel
