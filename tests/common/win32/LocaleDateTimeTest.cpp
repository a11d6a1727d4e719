// The error log's date and time on Windows come from the locale's own formats.

#include <gtest/gtest.h>

#include "common/CommonUtils.h"
#include "common/ErrorLogLine.h"
#include "common/win32/LocaleDateTime.h"
#include "common/LocalTimeAt.h"

using namespace ostrel;
using ostrel::testing::At;

// Each case formats one local time in a named locale: the locale's short date, a space, then its
// long time, except that a time of exactly 00:00:00.000 leaves the date alone. The en-US pair
// shows that milliseconds count: midnight gives "1/2/2026", while one millisecond later gives
// "1/2/2026 12:00:00 AM".
TEST(LocaleDateTime, ShortDateAndLongTimeOfTheLocaleAndNoTimeAtExactlyMidnight) {
    struct Case {
        const wchar_t* locale;
        LocalTime time;
        const char* expected;
    };
    const Case cases[] = {
        {L"ru-RU", At(2026, 12, 11, 15, 19, 5), "11.12.2026 15:19:05"},
        {L"ru-RU", At(2026, 1, 2, 0, 0, 0), "02.01.2026"},  // exactly midnight: date only
        {L"en-US", At(2026, 1, 2, 0, 0, 0), "1/2/2026"},
        {L"en-US", At(2026, 1, 2, 0, 0, 0, 1), "1/2/2026 12:00:00 AM"},  // a millisecond later the time shows
        {L"en-US", At(2026, 12, 11, 15, 19, 5), "12/11/2026 3:19:05 PM"},
        {L"de-DE", At(2026, 12, 11, 9, 5, 0), "11.12.2026 09:05:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::FormatLogDateTimeIn(c.time, c.locale), c.expected);
}

// The formatted date opens the log line and is followed by ": ", the place, ". Exception ", the
// class name kInOutErrorClass gives, ". Exception message: ", the text and CRLF.
TEST(LocaleDateTime, TheErrorLogLineCarriesTheLocalesDate) {
    const std::string line = FormatErrorLogLine(win32::FormatLogDateTimeIn(At(2026, 12, 11, 15, 19, 5), L"ru-RU"),
                                                "TAlarmButtonController.CheckDevice", kInOutErrorClass,
                                                "cannot open COM7");
    EXPECT_EQ(line, "11.12.2026 15:19:05: TAlarmButtonController.CheckDevice. Exception EInOutError. "
                    "Exception message: cannot open COM7\r\n");
}

// A locale name Windows does not know yields an empty string instead of a date in some other
// format.
TEST(LocaleDateTime, AnUnknownLocaleGivesNothingRatherThanAWrongDate) {
    EXPECT_EQ(win32::FormatLogDateTimeIn(At(2026, 12, 11, 15, 19, 5), L"xx-NOT-A-LOCALE"), "");
}
