/*
 * Reads a subscriber number range such as "1000-1999" into an AcctnRange, or gives nothing for
 * text that is not two whole numbers around one dash.
 */
#include <charconv>

#include "records/RecordStore.h"

namespace ostrel::records {

std::optional<AcctnRange> ParseAcctnRange(const std::string& text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos || dash == 0) return std::nullopt;
    AcctnRange range;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [afterFirst, e1] = std::from_chars(begin, begin + dash, range.first);
    auto [afterLast, e2] = std::from_chars(begin + dash + 1, end, range.last);
    // Each number must fill its side of the dash, so "10x-20" fails; "5-5" is a range of one
    // number.
    if (e1 != std::errc{} || e2 != std::errc{} || afterFirst != begin + dash || afterLast != end || range.first < 0 ||
        range.last < range.first)
        return std::nullopt;
    return range;
}

}  // namespace ostrel::records
