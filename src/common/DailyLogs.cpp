#include "common/DailyLogs.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

namespace fs = std::filesystem;

namespace ostrel {

namespace {

constexpr std::string_view kLogExtension = ".log";
constexpr std::size_t kDateStampLength = 8;

// yyyymmdd as a day count, or nothing when it is no valid calendar date.
std::optional<std::chrono::sys_days> ParseDateStamp(std::string_view stamp) {
    if (stamp.size() != kDateStampLength)
        return std::nullopt;
    auto number = [&](std::size_t from, std::size_t length) -> std::optional<int> {
        int value = 0;
        const char* first = stamp.data() + from;
        const auto [end, error] = std::from_chars(first, first + length, value);
        if (error != std::errc() || end != first + length)
            return std::nullopt;
        return value;
    };
    const auto year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (!year || !month || !day)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days(date);
}

}  // namespace

int LogKeepDays() {
    const char* text = std::getenv(kLogKeepDaysVariable);
    if (text == nullptr || *text == '\0')
        return kDefaultLogKeepDays;
    int days = 0;
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), days);
    if (error != std::errc() || end != view.data() + view.size() || days < 0)
        return kDefaultLogKeepDays;
    return days;
}

int RemoveOldDailyLogs(const std::string& folder, const std::string& stem, int keepDays,
                       const std::string& todayStamp) {
    const auto today = ParseDateStamp(todayStamp);
    if (keepDays <= 0 || !today)
        return 0;
    const auto oldestKept = *today - std::chrono::days(keepDays - 1);
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != stem.size() + kDateStampLength + kLogExtension.size() || name.rfind(stem, 0) != 0 ||
            !std::string_view(name).ends_with(kLogExtension))
            continue;
        const auto date = ParseDateStamp(std::string_view(name).substr(stem.size(), kDateStampLength));
        std::error_code ignored;
        if (date && *date < oldestKept && it->is_regular_file(ignored) && fs::remove(it->path(), ignored))
            ++removed;
    }
    return removed;
}

}  // namespace ostrel
