/*
 * Strict UTF-8 in both directions. DecodeUtf8 takes the length and the smallest allowed value from
 * the lead byte and folds in six bits per continuation byte. It returns 0 for overlong forms,
 * surrogates and values past U+10FFFF. AppendUtf8 encodes by code point range; for example, U+202E
 * becomes E2 80 AE.
 */
#include "common/Utf8.h"

namespace ostrel {

std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
    // pos must be below text.size(); the lead byte is read without a check.
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length;
    char32_t minimum;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // minimum is the smallest value that needs this length: C0 80 decodes to 0, which is below
        // 0x80 and is rejected as overlong.
        length = 2, minimum = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, cp = lead & 0x07;
    } else {
        // A continuation byte (80..BF) or F8..FF cannot start a character.
        return 0;
    }
    // A sequence cut off by the end of the text.
    if (text.size() - pos < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // ED A0 80 decodes to 0xD800, a surrogate, and yields 0.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace ostrel
