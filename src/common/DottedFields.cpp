// The dotted-field helpers that version texts are cut with.

#include "common/CommonUtils.h"

namespace ostrel {

std::string GetStringField(std::string_view text, char separator, int fieldNumber) {
    if (text.empty() || fieldNumber < 1)
        return {};
    std::size_t start = 0;
    // Each pass skips one separator, so asking for field 3 of "a.b" fails on the second pass and
    // returns empty.
    for (int field = 1; field < fieldNumber; ++field) {
        const std::size_t next = text.find(separator, start);
        if (next == std::string_view::npos)
            return {};  // fewer fields than asked for
        start = next + 1;
    }
    // The last field runs to the end of the text; in "a..b" field 2 is empty because the
    // separators touch.
    const std::size_t end = text.find(separator, start);
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                        : end - start));
}

std::string GetShortVersion(std::string_view version) {
    return GetStringField(version, '.', 1) + "." + GetStringField(version, '.', 2) + "." +
           GetStringField(version, '.', 4);
}

}  // namespace ostrel
