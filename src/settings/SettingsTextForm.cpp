/*
 * Writes and reads the text form of a settings record. FormatTextForm emits the header, one
 * SettingLine per ParamTable row, then the unnamed-bytes line from UnnamedBytesHex. ParseTextForm
 * walks the text line by line, skips blank and comment lines, and splits the others with
 * SplitAssignment. It stores each value into a fresh record through StoreSettingValue. It
 * remembers the line on which each setting and the unnamed line first appeared, so a repeat can
 * name that line and settings never seen are listed at the end. Problems accumulate and the parse
 * goes on after each one.
 */
#include "settings/SettingsTextForm.h"

#include <array>
#include <cctype>
#include <optional>

#include "common/QuotedExcerpt.h"
#include "settings/SettingValues.h"

namespace ostrel {

namespace {

constexpr const char* kHeader =
    "# Ostrel button settings: NAME=VALUE, numbers in decimal, texts as they are\n"
    "# (\\xHH stands for a control character or a space at either end of a text).\n";
constexpr const char* kUnnamedComment = "# Nine bytes that belong to no setting, in hexadecimal.\n";
constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr char kCommentMark = '#';
// Editors on Windows begin a UTF-8 file with it; it belongs to no line.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Only spaces and tabs are trimmed; a text of nothing else becomes empty. Example: "  PORT1 \t"
// gives "PORT1".
std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::string UnnamedBytesHex(const TDeviceSettings& settings) {
    std::string hex;
    // Each byte becomes two uppercase digits, high nibble first (0x3A gives "3A"), so the nine
    // bytes make 18 digits.
    for (std::size_t i = 0; i < kUnnamedGapSize; ++i) {
        const std::uint8_t byte = settings.bytes[kUnnamedGapOffset + i];
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

// The nine bytes from 18 hex digits (spaces between them allowed); nullopt when malformed.
std::optional<std::array<std::uint8_t, kUnnamedGapSize>> ParseUnnamedBytes(std::string_view text) {
    std::string digits;
    // Spaces and tabs anywhere are dropped first; any other non-hex character fails the whole
    // line.
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        digits += c;
    }
    if (digits.size() != 2 * kUnnamedGapSize) return std::nullopt;
    std::array<std::uint8_t, kUnnamedGapSize> bytes{};
    // stoi cannot fail here: each pair holds exactly two hex digits, upper or lower case, and 0xFF
    // fits a byte.
    for (std::size_t i = 0; i < kUnnamedGapSize; ++i)
        bytes[i] = static_cast<std::uint8_t>(std::stoi(digits.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

}  // namespace

std::string Describe(const TextFormProblem& problem) {
    if (problem.line <= 0) return problem.message;
    return "line " + std::to_string(problem.line) + ": " + problem.message;
}

std::string SettingLine(const TDeviceSettings& settings, const TParamRow& row) {
    return std::string(row.Name) + "=" + SettingValueText(settings, row);
}

std::string FormatTextForm(const TDeviceSettings& settings, std::vector<std::string>* notes) {
    std::string text = kHeader;
    for (const TParamRow& row : ParamTable) {
        text += SettingLine(settings, row) + "\n";
        // A note is made only when a notes vector is given; the cut length leaves room for the end
        // mark, Size - 1.
        if (notes != nullptr && TextFieldOverfull(settings, row))
            notes->push_back(std::string(row.Name) + ": the field holds no end mark; shown cut to " +
                             std::to_string(row.Size - 1) + " characters");
    }
    text += kUnnamedComment;
    text += std::string(kUnnamedBytesKey) + "=" + UnnamedBytesHex(settings) + "\n";
    return text;
}

// The split is at the first '=', and only the name is trimmed, so "APNN1 = a=b" gives name "APNN1"
// and value " a=b". Spaces kept at the value's ends are left for StoreSettingValue to judge.
bool SplitAssignment(std::string_view line, std::string& name, std::string& value) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    name = Trim(line.substr(0, equals));
    value = std::string(line.substr(equals + 1));
    return true;
}

TextFormResult ParseTextForm(std::string_view text) {
    TextFormResult result;
    // Indexed by the row's position in ParamTable; each entry holds the line of its first
    // appearance.
    std::array<int, kParamCount> seenOnLine{};  // 0: not seen yet
    int unnamedOnLine = 0;
    int lineNumber = 0;
    auto problem = [&](std::string message) { result.problems.push_back({lineNumber, std::move(message)}); };
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());

    std::size_t start = 0;
    // A last line without '\n' is still read; a text ending in '\n' gives no extra empty line,
    // since start then reaches the size.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a file saved with CR LF

        const std::string trimmed = Trim(line);
        // The comment test uses the trimmed line, so an indented '#' line is a comment too.
        if (trimmed.empty() || trimmed.front() == kCommentMark) continue;

        std::string name;
        std::string value;
        if (!SplitAssignment(line, name, value)) {
            problem("expected NAME=VALUE, found " + QuotedExcerpt(trimmed));
            continue;
        }
        // The unnamed key is compared exactly as written, while setting names go through
        // FindSetting.
        if (name == kUnnamedBytesKey) {
            if (unnamedOnLine != 0) {
                problem(std::string(kUnnamedBytesKey) + " given twice (first on line " + std::to_string(unnamedOnLine) + ")");
                continue;
            }
            // The line counts as seen before its bytes are checked, so a malformed first line
            // still makes a later good one "given twice".
            unnamedOnLine = lineNumber;
            const auto bytes = ParseUnnamedBytes(value);
            if (!bytes) {
                problem(std::string(kUnnamedBytesKey) + " needs " + std::to_string(kUnnamedGapSize) +
                        " bytes in hexadecimal (18 digits)");
                continue;
            }
            // Only a well-formed line writes the gap; otherwise the gap keeps what the fresh
            // record holds.
            std::copy(bytes->begin(), bytes->end(), result.settings.bytes.begin() + kUnnamedGapOffset);
            continue;
        }
        const TParamRow* row = FindSetting(name);
        if (row == nullptr) {
            problem("unknown setting " + QuotedExcerpt(name));
            continue;
        }
        // The pointer difference from the table start gives the row's index into seenOnLine.
        int& seen = seenOnLine[static_cast<std::size_t>(row - ParamTable.data())];
        // A repeat is reported and skipped; the first line's value, or its failure, stands.
        if (seen != 0) {
            problem(std::string(row->Name) + " given twice (first on line " + std::to_string(seen) + ")");
            continue;
        }
        seen = lineNumber;
        // A rejected value is listed as unsettled but still counts as seen, so it is not named
        // again as missing.
        if (const auto why = StoreSettingValue(result.settings, *row, value)) {
            problem(std::string(row->Name) + ": " + *why);
            result.unsettled.emplace_back(row->Name);
        }
    }

    std::string missing;
    // Every setting never seen is added to unsettled and named in a single line-0 problem.
    for (std::size_t i = 0; i < kParamCount; ++i) {
        if (seenOnLine[i] != 0) continue;
        missing += (missing.empty() ? "" : ", ") + std::string(ParamTable[i].Name);
        result.unsettled.emplace_back(ParamTable[i].Name);
    }
    if (!missing.empty()) result.problems.push_back({0, "missing settings: " + missing});
    return result;
}

}  // namespace ostrel
