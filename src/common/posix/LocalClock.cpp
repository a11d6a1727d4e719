// The local clock and the log's date and time on Linux.

#include "common/LocalTimeText.h"

namespace ostrel {

bool ToLocalCalendar(std::time_t seconds, std::tm& calendar) {
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return false;
    calendar = local;
    return true;
}

std::string UserLogDateTime(const LocalTime& time) { return FormatLogDateTime(time, UserLocale()); }

}  // namespace ostrel
