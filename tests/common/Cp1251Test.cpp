/*
 * Tests the conversion pair between UTF-8 and CP1251 in both directions. Russian texts and all 256
 * single bytes survive a round trip, and a few fixed codes pin the table. The upper half is
 * compared byte by byte with the platform's own converter where one exists. UTF-8 with no form in
 * the code page, or malformed, turns into question marks while ASCII and NUL pass through.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <optional>

#include "common/Cp1251.h"

using namespace ostrel;
using namespace std::string_literals;

TEST(Cp1251, RussianTextRoundTrips) {
    const std::string texts[] = {
        "Голос",
        "Нет",
        "Чтение завершено",
        "Ёлка ёж ЪЬ ъь Яя Аа",
        "internet.mts.ru",
        "Тест № 5 — «ок» €",
        "",
    };
    for (const std::string& utf8 : texts)
        EXPECT_EQ(Cp1251ToUtf8(Utf8ToCp1251(utf8)), utf8) << utf8;
    // A round trip alone would pass a table that is wrong the same way in both directions, so
    // fixed codes are also checked one way each.
    EXPECT_EQ(Utf8ToCp1251("Нет"), "\xcd\xe5\xf2");
    EXPECT_EQ(Utf8ToCp1251("Ёё"), "\xa8\xb8");
    EXPECT_EQ(Cp1251ToUtf8("\xc0\xff"), "Ая");
}

TEST(Cp1251, EveryByteRoundTripsSoNothingInTheRecordIsLost) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // Includes 0x98, which the system comparison skips, so even that byte must come back
    // unchanged.
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

namespace {

// The system's own converter: iconv on Linux, code page 1251 on Windows.
class SystemCp1251 {
public:
#ifdef _WIN32
    bool available() const { return IsValidCodePage(1251) != 0; }
    std::optional<std::string> toUtf8(char byte) const {
        wchar_t wide[4] = {};
        const int wideLength = MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &byte, 1, wide, 4);
        char out[8] = {};
        const int length = WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, out, sizeof out, nullptr, nullptr);
        // Either step failing gives no value, which the test then reports together with the byte.
        if (wideLength <= 0 || length <= 0) return std::nullopt;
        return std::string(out, static_cast<std::size_t>(length));
    }
#else
    SystemCp1251() : cd_(iconv_open("UTF-8", "CP1251")) {}
    ~SystemCp1251() {
        if (available()) iconv_close(cd_);
    }
    // iconv_open signals failure with (iconv_t)-1, which is also why the destructor closes only a
    // descriptor that was actually opened.
    bool available() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    std::optional<std::string> toUtf8(char byte) const {
        char in[1] = {byte};
        char out[8] = {};
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        // iconv advances outPtr past what it wrote, so out up to outPtr is exactly the UTF-8 of
        // the one byte.
        return std::string(out, outPtr);
    }

private:
    iconv_t cd_;
#endif
};

}  // namespace

TEST(Cp1251, TableAgreesWithTheSystemConverter) {
    const SystemCp1251 system;
    if (!system.available())
        GTEST_SKIP() << "the system has no CP1251 converter";
    for (int b = 0x80; b < 256; ++b) {
        if (b == 0x98)
            continue;  // unassigned in the code page
        const auto expected = system.toUtf8(static_cast<char>(b));
        ASSERT_TRUE(expected.has_value()) << b;
        EXPECT_EQ(Cp1251ToUtf8(std::string(1, static_cast<char>(b))), *expected) << "byte " << b;
    }
}

TEST(Cp1251, WhatHasNoFormBecomesAQuestionMark) {
    const std::pair<std::string, std::string> cases[] = {
        {"ä", "?"},                  // Latin letters outside the code page
        {"日本", "??"},
        {"A😀B", "A?B"},             // beyond the Basic Multilingual Plane
        {"\xff", "?"},               // not UTF-8 at all
        {"\xd0", "?"},               // a sequence cut short at the end
        {"\xd0" "A", "?A"},          // ...or by an ASCII byte: the byte survives
        {"\xc0\xaf", "??"},          // overlong form of '/'
        {"\xed\xa0\x80", "???"},     // a surrogate
        {"Да\0да"s, "\xc4\xe0\0\xe4\xe0"s},  // NUL passes through
    };
    for (const auto& [utf8, cp1251] : cases)
        EXPECT_EQ(Utf8ToCp1251(utf8), cp1251) << utf8;
}
