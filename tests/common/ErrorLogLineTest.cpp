/*
 * Pins the exact error log line: time, place, exception class and message joined by fixed
 * separators and ended with CRLF, with empty pieces leaving every separator in place.
 */
#include <gtest/gtest.h>

#include "common/ErrorLogLine.h"

using namespace ostrel;

TEST(ErrorLogLine, PutsThePiecesTogetherInOrderWithNothingElseBetween) {
    EXPECT_EQ(FormatErrorLogLine("11.12.2026 15:19:05", "TAlarmButtonController.CheckDevice",
                                 "EInOutError", "Файл не найден"),
              "11.12.2026 15:19:05: TAlarmButtonController.CheckDevice. Exception EInOutError. "
              "Exception message: Файл не найден\r\n");
    EXPECT_EQ(FormatErrorLogLine("d", "", "", ""), "d: . Exception . Exception message: \r\n");
}
