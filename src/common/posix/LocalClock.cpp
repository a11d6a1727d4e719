// The local clock and the log's date and time on Linux.

#include <chrono>

#include "common/CommonUtils.h"
#include "common/LocalTimeText.h"

namespace ostrel {

bool ToLocalCalendar(std::time_t seconds, std::tm& calendar) {
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return false;
    calendar = local;
    return true;
}

LocalTime LocalNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    LocalTime result;
    if (!ToLocalCalendar(seconds, result.calendar))
        throw Exception(kInOutErrorClass, "the local time cannot be read");
    result.millisecond =
        static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    if (result.millisecond < 0)  // clocks before 1970
        result.millisecond += 1000;
    return result;
}

std::string UserLogDateTime(const LocalTime& time) { return FormatLogDateTime(time, UserLocale()); }

}  // namespace ostrel
