/*
 * Builds a quoted copy of text that is fit for a terminal. DecodeUtf8 reads one character at a
 * time, and control characters and undecodable bytes are written as \xHH. Once the limit is
 * reached, the characters are still counted so that the total can be given.
 */
#include "common/QuotedExcerpt.h"

#include "common/Utf8.h"

namespace ostrel {

namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;

std::string Escaped(unsigned char byte) {
    // Byte 0x1B becomes the four characters \x1B.
    return std::string{'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
}

}  // namespace

std::string QuotedExcerpt(std::string_view text, std::size_t maxCharacters) {
    std::string shown = "\"";
    std::size_t characters = 0;
    std::size_t i = 0;
    bool cut = false;
    while (i < text.size()) {
        char32_t code = 0;
        const std::size_t length = DecodeUtf8(text, i, code);
        // The limit is checked before counting, so exactly maxCharacters are shown. With a maximum
        // of 0, any text gives empty quotes and is marked as cut.
        if (characters == maxCharacters) {
            cut = true;
            break;
        }
        ++characters;
        // A length of 0 means no valid sequence starts at i: that one byte is escaped and counted
        // as one character, and decoding resumes at the next byte.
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
        const std::size_t length = DecodeUtf8(text, i, code);
        // The same steps as above, so the total matches the count that was shown.
        i += length == 0 ? 1 : length;
        ++characters;
    }
    return shown + "... (" + std::to_string(characters) + " characters)";
}

}  // namespace ostrel
