/*
 * Converts between code page 1251 and UTF-8 one character at a time. A byte maps to a code point
 * in one of three ways: ASCII for the lower half, a fixed offset for the Cyrillic letters, or the
 * 64-entry table for the rest. The reverse map tries the same three ranges in the same order.
 * Encoding and decoding UTF-8 are left to AppendUtf8 and DecodeUtf8.
 */
#include "common/Cp1251.h"

#include <array>
#include <cstdint>

#include "common/Utf8.h"

namespace ostrel {

namespace {

// Characters of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order, and 0x00..0x7F
// are ASCII.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};
constexpr char32_t kFirstCyrillicLetter = 0x0410;  // А, byte 0xC0
constexpr char32_t kLastCyrillicLetter = 0x044F;   // я, byte 0xFF
constexpr char kUnmappable = '?';

char32_t ByteToCodePoint(unsigned char byte) {
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return kFirstCyrillicLetter + (byte - 0xC0);
    return kUpperHalf[byte - 0x80];
}

int CodePointToByte(char32_t cp) {
    if (cp < 0x80)
        return static_cast<int>(cp);
    if (cp >= kFirstCyrillicLetter && cp <= kLastCyrillicLetter)
        return static_cast<int>(0xC0 + (cp - kFirstCyrillicLetter));
    // Linear search of the 64 entries; index i maps back to byte 0x80 + i.
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == cp)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    // Two bytes per input byte fits ASCII and the Cyrillic letters; table entries from U+0800 up
    // take three UTF-8 bytes, so the string may grow past this reserve.
    out.reserve(cp1251.size() * 2);
    for (const char c : cp1251)
        AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(utf8, pos, cp);
        // A zero length means no valid character starts at pos; stepping one byte keeps the loop
        // moving through a broken sequence.
        if (length == 0) {
            out += kUnmappable;  // one '?' per byte that starts no valid character
            ++pos;
            continue;
        }
        const int byte = CodePointToByte(cp);
        // A valid character with no 1251 byte, such as U+4E00, gets -1 from CodePointToByte and so
        // one '?'.
        out += byte < 0 ? kUnmappable : static_cast<char>(byte);
        pos += length;
    }
    return out;
}

}  // namespace ostrel
