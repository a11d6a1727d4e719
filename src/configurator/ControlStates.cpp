/*
 * Parses the whole numbers the settings edits accept, and builds two text corrections on that
 * parser: reverting text that is not a number, and clamping typed numbers into an edit's range.
 */
#include "configurator/ControlStates.h"

#include <algorithm>
#include <charconv>

namespace ostrel {

namespace {
constexpr std::string_view kBlanks = " \t\r\n\f\v";
}  // namespace

std::optional<int> ParseWholeNumber(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return std::nullopt;
    // Trailing blanks are cut too, so " 12 " becomes "12"; the search from the back finds a
    // character once the front search has found one.
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    if (text.front() == '+') {  // from_chars takes a minus sign only
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-')
            return std::nullopt;
    }
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, 10);
    // Numbers too large for an int and trailing text such as "12a" are both refused.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

void RevertUnlessWholeNumber(std::string& displayValue, int committedValue)
{
    if (!ParseWholeNumber(displayValue))
        displayValue = std::to_string(committedValue);
}

std::string RangeCorrected(const TSpinEditState& edit, std::string_view typed)
{
    const std::optional<int> number = ParseWholeNumber(typed);
    if (!number)
        return std::string(typed);
    // For example, 9 typed into a 1 to 7 edit becomes "7".
    return std::to_string(std::clamp(*number, edit.Minimum, edit.Maximum));
}

}  // namespace ostrel
