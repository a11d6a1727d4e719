/*
 * Checks the log's date and time text and the eight-digit date stamp. A fixed local time is
 * formatted with the classic locale as month/day/two-digit year and a 24-hour time. The time is
 * left out only when hour, minute, second and millisecond are all zero. An LC_ALL naming a missing
 * locale still yields the classic form.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/CommonUtils.h"
#include "common/LocalTimeText.h"
#include "common/LocalTimeAt.h"

using namespace ostrel;
using ostrel::testing::At;

TEST(LogDateTime, ShortDateBlankLongTimeAndNoTimeAtExactlyMidnight) {
    struct Case {
        LocalTime time;
        const char* expected;
    };
    const Case cases[] = {
        {At(2026, 12, 11, 15, 19, 5), "12/11/26 15:19:05"},
        {At(2026, 1, 2, 0, 0, 0), "01/02/26"},               // exactly midnight: date only
        {At(2026, 1, 2, 0, 0, 0, 1), "01/02/26 00:00:00"},   // a millisecond later the time shows
        {At(2026, 1, 2, 0, 0, 1), "01/02/26 00:00:01"},
        {At(2026, 1, 2, 12, 0, 0), "01/02/26 12:00:00"},     // noon is not midnight
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLogDateTime(c.time, std::locale::classic()), c.expected);
}

#ifndef _WIN32  // Windows takes the locale from the user's regional settings (win32/LocaleDateTimeTest)
TEST(LogDateTime, ALocaleThatIsNotInstalledFallsBackToTheClassicOne) {
    const char* saved = std::getenv("LC_ALL");
    const std::string previous = saved ? saved : "";
    setenv("LC_ALL", "xx_XX.NOT-INSTALLED", 1);
    const std::locale locale = LocaleFromEnvironment();
    // Restored right after the locale is read, so later tests see the old value even if the check
    // below fails.
    saved ? setenv("LC_ALL", previous.c_str(), 1) : unsetenv("LC_ALL");
    EXPECT_EQ(FormatLogDateTime(At(2026, 12, 11, 15, 19, 5), locale), "12/11/26 15:19:05");
}
#endif

TEST(DateStamp, EightDigitsYearMonthDay) {
    EXPECT_EQ(FormatDateStamp(At(2026, 12, 11, 15, 0, 0).calendar), "20261211");
    EXPECT_EQ(FormatDateStamp(At(2027, 1, 5, 0, 0, 0).calendar), "20270105");
    // Today's stamp comes from the clock, so only its form is checked: eight characters, all
    // digits.
    const std::string today = GetDateStamp();
    ASSERT_EQ(today.size(), 8u);
    EXPECT_EQ(today.find_first_not_of("0123456789"), std::string::npos);
}
