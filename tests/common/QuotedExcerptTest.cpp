#include "common/QuotedExcerpt.h"

#include <gtest/gtest.h>

#include <string>

using namespace ostrel;

namespace {

TEST(QuotedExcerpt, ShowsPrintableTextAsItIsAndEscapesWhatATerminalWouldObey) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"KEYTM=9", "\"KEYTM=9\""},
        {"Привет, мир", "\"Привет, мир\""},                       // UTF-8 stays readable
        {std::string("a\0b", 3), "\"a\\x00b\""},                  // a NUL does not end the text
        {"\x1B[2J\tx\x7F", "\"\\x1B[2J\\x09x\\x7F\""},            // escape sequences, tab, DEL
        {"\xC2\x9B" "31m", "\"\\xC2\\x9B31m\""},                  // C1 CSI, which terminals obey too
        {"\xFF\xFE" "ab", "\"\\xFF\\xFEab\""},                    // not UTF-8
        {"\xD0", "\"\\xD0\""},                                    // a sequence cut at the end
        {"\xC0\xAF", "\"\\xC0\\xAF\""},                           // an overlong form
        {"\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},                  // a surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(QuotedExcerpt(c.text), c.shown) << c.shown;
}

TEST(QuotedExcerpt, ALongLineIsCutOnACharacterAndItsLengthSaid) {
    EXPECT_EQ(QuotedExcerpt(std::string(80, 'x')), "\"" + std::string(80, 'x') + "\"");  // exactly the limit
    EXPECT_EQ(QuotedExcerpt(std::string(81, 'x')), "\"" + std::string(80, 'x') + "\"... (81 characters)");

    // Two-byte characters: 80 of them, never half of one.
    std::string cyrillic;
    for (int i = 0; i < 100; ++i) cyrillic += "ж";
    std::string expected;
    for (int i = 0; i < 80; ++i) expected += "ж";
    EXPECT_EQ(QuotedExcerpt(cyrillic), "\"" + expected + "\"... (100 characters)");

    // A binary file's line: 4 KB of control bytes come out as 80 escapes, not 4 KB.
    const std::string binary(4096, '\x01');
    const std::string shown = QuotedExcerpt(binary);
    EXPECT_EQ(shown.size(), 2 + 80 * 4 + std::string("... (4096 characters)").size());
    EXPECT_EQ(shown.find('\x01'), std::string::npos);

    EXPECT_EQ(QuotedExcerpt("abcdef", 3), "\"abc\"... (6 characters)");
}

}  // namespace
