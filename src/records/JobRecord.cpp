/*
 * Converts job kinds to and from the words the records hold, with one table serving both
 * directions, and converts times to and from a fixed-width UTC text form whose text order matches
 * time order.
 */
#include "records/JobRecord.h"

#include <array>
#include <cstdio>

namespace ostrel::records {

namespace {

// JobKindWord and JobKindFromWord both search this table, so a new kind needs its word here.
constexpr std::array<std::pair<JobKind, std::string_view>, 5> kKindWords = {{
    {JobKind::Write, "write"},
    {JobKind::Set, "set"},
    {JobKind::Update, "update"},
    {JobKind::Batch, "batch"},
    {JobKind::Station, "station"},
}};

// Reads exactly `width` digits at `at`.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t width) {
    // A successful read also proves the text reaches at+width, which ParseRecordTime relies on
    // before it indexes separators such as text[4].
    if (at + width > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string_view JobKindWord(JobKind kind) {
    for (const auto& [k, word] : kKindWords)
        if (k == kind) return word;
    // Reached only for a kind missing from the table.
    return "write";
}

std::optional<JobKind> JobKindFromWord(std::string_view word) {
    for (const auto& [k, w] : kKindWords)
        if (w == word) return k;
    return std::nullopt;
}

std::string RecordTimeText(RecordClock::time_point time) {
    using namespace std::chrono;
    // Flooring, not truncating, keeps times before the epoch on the right day, so the remainder
    // given to hh_mm_ss is never negative; e.g. 11:22:29.1237 becomes 11:22:29.123.
    const auto ms = floor<milliseconds>(time);
    const auto day = floor<days>(ms);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> clock{ms - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

std::optional<RecordClock::time_point> ParseRecordTime(std::string_view text) {
    using namespace std::chrono;
    const auto y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
    if (!y || !mo || !d || text[4] != '-' || text[7] != '-') return std::nullopt;
    // ok() rejects dates that do not exist, such as 2026-02-30.
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
    if (!date.ok()) return std::nullopt;
    RecordClock::time_point time = sys_days{date};
    if (text.size() == 10) return time;
    const auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
    if (!h || !mi || !s || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':' || *h > 23 ||
        *mi > 59 || *s > 59)
        return std::nullopt;
    time += hours{*h} + minutes{*mi} + seconds{*s};
    // After the seconds only ".mmm" with exactly three digits, a trailing "Z", both, or nothing is
    // accepted; "12:00:00+01:00" is refused.
    std::string_view rest = text.substr(19);
    if (!rest.empty() && rest.front() == '.') {
        const auto millis = Digits(rest, 1, 3);
        if (!millis) return std::nullopt;
        time += milliseconds{*millis};
        rest.remove_prefix(4);
    }
    if (rest == "Z" || rest.empty()) return time;
    return std::nullopt;
}

}  // namespace ostrel::records
