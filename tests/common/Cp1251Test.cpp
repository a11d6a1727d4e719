#include <gtest/gtest.h>

#include <iconv.h>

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
    EXPECT_EQ(Utf8ToCp1251("Нет"), "\xcd\xe5\xf2");
    EXPECT_EQ(Utf8ToCp1251("Ёё"), "\xa8\xb8");
    EXPECT_EQ(Cp1251ToUtf8("\xc0\xff"), "Ая");
}

TEST(Cp1251, EveryByteRoundTripsSoNothingInTheRecordIsLost) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
}

TEST(Cp1251, TableAgreesWithTheSystemConverter) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "the C library has no CP1251 converter";
    for (int b = 0x80; b < 256; ++b) {
        if (b == 0x98)
            continue;  // unassigned in the code page
        char in[1] = {static_cast<char>(b)};
        char out[8] = {};
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1)) << b;
        EXPECT_EQ(Cp1251ToUtf8(std::string(1, in[0])), std::string(out, outPtr)) << "byte " << b;
    }
    iconv_close(cd);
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
