/*
 * Turns one setting's record field into the text the command line shows and parses such text back
 * into the field. Numbers are plain decimal; texts go through code page 1251 to UTF-8 with \xHH
 * escapes for bytes that would not survive one line or an editor, and UnescapeToCp1251 reverses
 * that. StoreSettingValue checks everything before it writes, so a refused value leaves the record
 * as it was.
 */
#include "settings/SettingValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

#include "common/Cp1251.h"
#include "common/QuotedExcerpt.h"

namespace ostrel {

namespace {

constexpr char kEscapeLead = '\\';
constexpr char kEscapeMark = 'x';
constexpr std::size_t kEscapeLength = 4;  // \xHH
constexpr const char* kHexDigits = "0123456789ABCDEF";

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Takes either letter case; callers pass only characters IsHex accepted.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
}

bool IsEscapeAt(std::string_view text, std::size_t i) {
    // Needs four characters left, so a trailing "\x4" is no escape.
    return i + kEscapeLength <= text.size() && text[i] == kEscapeLead && text[i + 1] == kEscapeMark &&
           IsHex(text[i + 2]) && IsHex(text[i + 3]);
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string Escaped(unsigned char c) {
    // Digits are upper case: a line feed becomes "\x0A".
    return std::string{kEscapeLead, kEscapeMark, kHexDigits[c >> 4], kHexDigits[c & 0x0F]};
}

// Control characters, spaces at either end (an editor may drop them unseen) and a backslash that
// would otherwise read as an escape are written \xHH.
std::string EscapeText(std::string_view utf8) {
    std::string out;
    // For a text of spaces only both are npos, and every space is escaped.
    const std::size_t firstKept = utf8.find_first_not_of(' ');
    const std::size_t lastKept = utf8.find_last_not_of(' ');
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // E.g. " a b " becomes "\x20a b\x20"; the inner space stays.
        const bool edgeSpace = c == ' ' && (firstKept == std::string_view::npos || i < firstKept || i > lastKept);
        // A backslash starting a valid pattern is escaped itself: the text \x41 becomes \x5Cx41,
        // so reading it back gives \x41 again. UTF-8 bytes of 0x80 and above pass unchanged.
        if (IsControl(c) || edgeSpace || IsEscapeAt(utf8, i))
            out += Escaped(c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

// The escaped UTF-8 text as code page 1251 bytes; nullopt with the reason when a character has
// no code page 1251 form or the text is not UTF-8.
std::optional<std::string> UnescapeToCp1251(std::string_view value, std::string& reason) {
    std::string bytes;
    std::size_t literalStart = 0;
    // Converts the plain run since the last escape; a run whose round trip differs had a character
    // with no code page 1251 form or was not UTF-8.
    auto flushLiteral = [&](std::size_t end) {
        const std::string_view literal = value.substr(literalStart, end - literalStart);
        const std::string cp1251 = Utf8ToCp1251(literal);
        if (Cp1251ToUtf8(cp1251) != literal) return false;  // '?' stood in for something
        bytes += cp1251;
        return true;
    };
    // Plain characters are only skipped here and converted in runs at each escape and at the end.
    for (std::size_t i = 0; i < value.size();) {
        if (!IsEscapeAt(value, i)) {
            ++i;
            continue;
        }
        if (!flushLiteral(i)) break;
        // An escape adds its byte as it is, already in code page 1251, not as UTF-8.
        bytes += static_cast<char>(HexValue(value[i + 2]) * 16 + HexValue(value[i + 3]));
        i += kEscapeLength;
        literalStart = i;
    }
    // After a failed run the loop has stopped, and this final flush covers that run and everything
    // after it.
    if (literalStart <= value.size() && !flushLiteral(value.size())) {
        reason = "holds characters that the button's code page cannot store";
        return std::nullopt;
    }
    return bytes;
}

std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

const TParamRow* FindSetting(std::string_view name) {
    for (const TParamRow& row : ParamTable) {
        const std::string_view rowName = row.Name;
        // Length is compared first so std::equal never reads past name.
        if (rowName.size() == name.size() &&
            std::equal(rowName.begin(), rowName.end(), name.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
            }))
            return &row;
    }
    return nullptr;
}

std::uint32_t MaxNumberOf(const TParamRow& row) {
    switch (row.Kind) {
        case pkByte: return std::numeric_limits<std::uint8_t>::max();
        case pkWord: return std::numeric_limits<std::uint16_t>::max();
        case pkLongWord: return std::numeric_limits<std::uint32_t>::max();
        case pkString: break;
    }
    // Text fields get 0.
    return 0;
}

bool TextFieldOverfull(const TDeviceSettings& settings, const TParamRow& row) {
    // text() reading up to the field's width means the field has no NUL inside it.
    return row.Kind == pkString && settings.text(row).size() >= row.Size;
}

std::string SettingValueText(const TDeviceSettings& settings, const TParamRow& row) {
    if (row.Kind != pkString) return std::to_string(settings.number(row));
    std::string text = settings.text(row);
    // A field with no NUL is shown by its first Size-1 bytes, the most that can be sent.
    if (text.size() >= row.Size) text.resize(row.Size - 1);  // no room left for the end mark
    return EscapeText(Cp1251ToUtf8(text));
}

std::string ShownSettingValue(const TDeviceSettings& settings, const TParamRow& row) {
    const std::string value = SettingValueText(settings, row);
    return row.Kind == pkString ? "\"" + value + "\"" : value;
}

std::optional<std::string> StoreSettingValue(TDeviceSettings& settings, const TParamRow& row,
                                             std::string_view value) {
    if (row.Kind != pkString) {
        const std::string_view digits = TrimSpaces(value);
        // Only digits after trimming blanks and tabs: signs, inner spaces and an empty value are
        // refused.
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return QuotedExcerpt(value) + " is not a decimal number";
        std::uint64_t number = 0;
        // Reading into 64 bits lets values above 32 bits reach the range message; from_chars still
        // fails for more digits than 64 bits hold.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        const std::uint32_t max = MaxNumberOf(row);
        // "300" in a byte field gives "300 is out of range 0..255".
        if (error != std::errc{} || end != digits.data() + digits.size() || number > max)
            return std::string(digits) + " is out of range 0.." + std::to_string(max);
        settings.setNumber(row, static_cast<std::uint32_t>(number));
        return std::nullopt;
    }
    std::string reason;
    const std::optional<std::string> bytes = UnescapeToCp1251(value, reason);
    if (!bytes) return reason;
    // A \x00 escape would end the field early, so it is refused rather than stored.
    if (bytes->find('\0') != std::string::npos) return "holds a NUL character";
    // The length is counted in code page 1251 bytes, one per character.
    if (bytes->size() > row.Size - 1)
        return std::to_string(bytes->size()) + " characters, at most " + std::to_string(row.Size - 1) + " fit";
    settings.setText(row, *bytes);
    return std::nullopt;
}

}  // namespace ostrel
