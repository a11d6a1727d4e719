#include "common/QuotedExcerpt.h"

namespace ostrel {

namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;

std::string Escaped(unsigned char byte) {
    return std::string{'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at text[i] (shortest form, no surrogates, at most
// U+10FFFF), or 0; code gets its code point.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t i, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (!IsContinuation(byte)) return 0;
        code = (code << 6) | (byte & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string QuotedExcerpt(std::string_view text, std::size_t maxCharacters) {
    std::string shown = "\"";
    std::size_t characters = 0;
    std::size_t i = 0;
    bool cut = false;
    while (i < text.size()) {
        char32_t code = 0;
        const std::size_t length = Utf8SequenceAt(text, i, code);
        if (characters == maxCharacters) {
            cut = true;
            break;
        }
        ++characters;
        if (length == 0) {
            shown += Escaped(static_cast<unsigned char>(text[i]));  // not UTF-8
            ++i;
        } else if (code < 0x20 || code == 0x7F || (code >= kFirstC1 && code <= kLastC1)) {
            for (std::size_t k = 0; k < length; ++k) shown += Escaped(static_cast<unsigned char>(text[i + k]));
            i += length;
        } else {
            shown.append(text.substr(i, length));
            i += length;
        }
    }
    shown += '"';
    if (!cut) return shown;
    // The rest is counted in the same characters, so the total is what the line really holds.
    while (i < text.size()) {
        char32_t code = 0;
        const std::size_t length = Utf8SequenceAt(text, i, code);
        i += length == 0 ? 1 : length;
        ++characters;
    }
    return shown + "... (" + std::to_string(characters) + " characters)";
}

}  // namespace ostrel
