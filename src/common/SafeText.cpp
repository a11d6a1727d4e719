/*
 * Shows untrusted text with every terminal control made visible. The input is read one UTF-8
 * character at a time with DecodeUtf8. Each character that IsTerminalControl accepts becomes a
 * printed escape, each byte that does not start a well-formed sequence becomes \xHH, and
 * everything else is copied byte for byte. SafeLines splits on line feeds and tabs, runs each
 * piece through SafeText and puts the separator back as it was.
 */
#include "common/SafeText.h"

#include <cstdio>

#include "common/Utf8.h"

namespace ostrel {

namespace {

constexpr char32_t kFirstPrintable = 0x20;
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kLastC1 = 0x9F;

// Marks that reorder how a terminal shows the text around them.
bool IsBidirectionalControl(char32_t cp) {
    return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

bool IsTerminalControl(char32_t cp) {
    // C0 is everything below 0x20, and DEL and the C1 block form one range, 0x7F..0x9F; for
    // example 0x85 counts as a control and 0xA0 does not.
    return cp < kFirstPrintable || (cp >= kDelete && cp <= kLastC1) || IsBidirectionalControl(cp);
}

namespace {

void AppendEscape(std::string& out, const char* format, unsigned value) {
    char escape[8];
    std::snprintf(escape, sizeof escape, format, value);
    out += escape;
}

}  // namespace

std::string SafeText(std::string_view untrusted) {
    std::string out;
    out.reserve(untrusted.size());
    std::size_t pos = 0;
    while (pos < untrusted.size()) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(untrusted, pos, cp);
        if (length == 0) {
            // Only the lead byte is escaped and pos moves on by one, so the next byte is tried
            // again as a lead; a cut sequence E2 80 followed by 'A' gives \xe2\x80A.
            AppendEscape(out, "\\x%02x", static_cast<unsigned char>(untrusted[pos]));
            ++pos;
            continue;
        }
        if (cp <= kDelete && IsTerminalControl(cp))
            AppendEscape(out, "\\x%02x", static_cast<unsigned>(cp));
        else if (IsTerminalControl(cp))
            AppendEscape(out, "\\u%04x", static_cast<unsigned>(cp));
        else
            out.append(untrusted.substr(pos, length));
        pos += length;
    }
    return out;
}

std::string SafeLines(std::string_view untrusted) {
    std::string out;
    out.reserve(untrusted.size());
    std::size_t start = 0;
    // Each piece before a \n or \t is escaped and the separator is appended raw; "a\tb\nc" yields
    // "a", tab, "b", line feed, then the tail. These ASCII bytes never occur inside a multi-byte
    // sequence, so a split never cuts a character.
    for (std::size_t end; (end = untrusted.find_first_of("\n\t", start)) != std::string_view::npos; start = end + 1)
        out += SafeText(untrusted.substr(start, end - start)) + untrusted[end];
    // The tail after the last separator, which may be empty.
    out += SafeText(untrusted.substr(start));
    return out;
}

}  // namespace ostrel
