/*
 * Converts text fields between the record's code page 1251 and the UTF-8 the programs show,
 * counting length in characters, and flags control characters.
 */
#include "settings/SettingTexts.h"

#include <algorithm>

#include "common/Cp1251.h"

namespace ostrel {

namespace {
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::size_t LongestText(const TParamRow& row) { return row.Size - 1; }

std::string ShownText(const TDeviceSettings& settings, const TParamRow& row)
{
    std::string text = settings.text(row);
    // Cut before conversion, because in code page 1251 one byte is one character.
    if (text.size() > LongestText(row))
        text.resize(LongestText(row));
    return Cp1251ToUtf8(text);
}

std::string CutToField(const TParamRow& row, std::string_view utf8)
{
    std::size_t characters = 0;
    // Only UTF-8 lead bytes are counted; with Size 4, "абвг" becomes "абв", cut at the lead byte
    // of the fourth letter.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (IsUtf8Continuation(utf8[i]))
            continue;
        if (characters == LongestText(row))
            return std::string(utf8.substr(0, i));
        ++characters;
    }
    return std::string(utf8);
}

void StoreShownText(TDeviceSettings& settings, const TParamRow& row, std::string_view utf8)
{
    settings.setText(row, Utf8ToCp1251(utf8));
}

bool HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes of UTF-8 multibyte characters are all 0x80 or above, so non-ASCII letters never
        // count.
        return u < kFirstPrintable || u == kDelete;
    });
}

}  // namespace ostrel
