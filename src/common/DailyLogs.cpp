/*
 * Keeps and finds the daily traffic logs by the yyyymmdd date in their file names. ParseDateStamp
 * turns a stamp into a std::chrono day count, so ages and ranges become plain date arithmetic, and
 * StampOf turns a day back into a stamp. DailyLogDate accepts only names made of exactly the stem,
 * eight characters and ".log". RemoveOldDailyLogs and DailyLogsSince scan one folder using error
 * codes rather than exceptions, so a folder that cannot be read yields nothing instead of
 * throwing.
 */
#include "common/DailyLogs.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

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
        // The parse must end exactly at the field's end, so "2024ab01" fails on the month.
        if (error != std::errc() || end != first + length)
            return std::nullopt;
        return value;
    };
    const auto year = number(0, 4), month = number(4, 2), day = number(6, 2);
    if (!year || !month || !day)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // ok() refuses dates the number checks let through, such as 20230229 (not a leap year) or
    // month 13.
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days(date);
}

std::string StampOf(std::chrono::sys_days day) {
    const std::chrono::year_month_day date(day);
    char text[kDateStampLength + 1];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The day of a daily log's file name, when name is one of stem's.
std::optional<std::chrono::sys_days> DailyLogDate(std::string_view name, const std::string& stem) {
    if (name.size() != stem.size() + kDateStampLength + kLogExtension.size() || !name.starts_with(stem) ||
        !name.ends_with(kLogExtension))
        return std::nullopt;
    return ParseDateStamp(name.substr(stem.size(), kDateStampLength));
}

}  // namespace

int LogKeepDays() {
    const char* text = std::getenv(kLogKeepDaysVariable);
    if (text == nullptr || *text == '\0')
        return kDefaultLogKeepDays;
    int days = 0;
    const std::string_view view(text);
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), days);
    // Trailing text such as "7d", a negative number, or a value too large for int (from_chars
    // reports it out of range) all fall back to the default.
    if (error != std::errc() || end != view.data() + view.size() || days < 0)
        return kDefaultLogKeepDays;
    return days;
}

int RemoveOldDailyLogs(const std::string& folder, const std::string& stem, int keepDays,
                       const std::string& todayStamp) {
    const auto today = ParseDateStamp(todayStamp);
    if (keepDays <= 0 || !today)
        return 0;
    // Example: today 20240310 with keepDays 3 gives oldestKept 20240308; files dated 20240307 and
    // earlier are removed.
    const auto oldestKept = *today - std::chrono::days(keepDays - 1);
    int removed = 0;
    std::error_code error;
    // increment(error) instead of ++ ends the scan on a read error instead of throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto date = DailyLogDate(it->path().filename().string(), stem);
        std::error_code ignored;
        // The regular-file check spares a folder named like a log; a file that cannot be removed
        // is not counted, and the scan goes on.
        if (date && *date < oldestKept && it->is_regular_file(ignored) && fs::remove(it->path(), ignored))
            ++removed;
    }
    return removed;
}

std::optional<std::string> DateStampOf(std::string_view text, const std::string& todayStamp) {
    const auto today = ParseDateStamp(todayStamp);
    // The words need a valid todayStamp; without one they fall through and fail as stamps.
    if (text == "today" && today) return StampOf(*today);
    if (text == "yesterday" && today) return StampOf(*today - std::chrono::days(1));
    std::string stamp(text);
    // YYYY-MM-DD: the dashes exactly where they belong.
    if (text.size() == kDateStampLength + 2 && text[4] == '-' && text[7] == '-')
        stamp = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) + std::string(text.substr(8, 2));
    if (!ParseDateStamp(stamp)) return std::nullopt;
    return stamp;
}

std::vector<std::string> DailyLogsSince(const std::string& folder, const std::string& stem,
                                        const std::string& sinceStamp, const std::string& todayStamp) {
    const auto since = ParseDateStamp(sinceStamp);
    const auto today = ParseDateStamp(todayStamp);
    std::vector<std::pair<std::chrono::sys_days, std::string>> found;
    // An unreadable since or today stamp returns before the folder is read; a since later than
    // today matches nothing.
    if (!since || !today) return {};
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto date = DailyLogDate(it->path().filename().string(), stem);
        std::error_code ignored;
        if (date && *date >= *since && *date <= *today && it->is_regular_file(ignored))
            found.emplace_back(*date, it->path().string());
    }
    // Pairs sort by date first; a stem and a date make exactly one name, so no two entries share a
    // date.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [date, path] : found) paths.push_back(std::move(path));
    return paths;
}

}  // namespace ostrel
