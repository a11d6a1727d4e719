// Untrusted text made safe to show: controls of every kind become visible escapes, everything
// else (Cyrillic, the backslash, emoji) passes unchanged, and broken UTF-8 shows its bytes.

#include "common/SafeText.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::testing {
namespace {

TEST(SafeTextTest, ControlsBecomeVisibleEscapes) {
    const struct {
        std::string input;
        std::string shown;
    } cases[] = {
        {"MODEL=Ostrel-2", "MODEL=Ostrel-2"},
        {"Кнопка \\ 🙂", "Кнопка \\ 🙂"},
        {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},                 // clear screen, cursor home
        {"\x1b]52;c;cGFzcw==\x07", "\\x1b]52;c;cGFzcw==\\x07"},  // OSC 52: the clipboard
        {"ERROR\rOK", "ERROR\\x0dOK"},                         // a carriage return rewriting the line
        {"a\nb\tc", "a\\x0ab\\x09c"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x9b" "31m \xc2\x85", "c1 \\u009b31m \\u0085"},  // C1 controls, as CP1251 decoding gives them
        {"abc \xe2\x80\xae" "fdp.exe \xe2\x81\xa6x\xe2\x80\x8f", "abc \\u202efdp.exe \\u2066x\\u200f"},
    };
    for (const auto& c : cases) EXPECT_EQ(SafeText(c.input), c.shown) << c.shown;
}

TEST(SafeTextTest, BytesThatAreNotUtf8ShowAsTheirValues) {
    const struct {
        std::string input;
        std::string shown;
    } cases[] = {
        {"\x9b" "31m", "\\x9b31m"},                   // a raw C1 byte (8-bit CSI)
        {"\xcf\xf0\xe8\xe2\xe5\xf2", "\\xcf\\xf0\\xe8\\xe2\\xe5\\xf2"},  // CP1251 text not decoded
        {"\xc0\xaf", "\\xc0\\xaf"},                   // an overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},          // a surrogate
        {"end \xd0", "end \\xd0"},                    // a sequence cut short
        {"\xd0\xd0\x9a", "\\xd0К"},                   // a bad lead byte does not swallow the next character
    };
    for (const auto& c : cases) EXPECT_EQ(SafeText(c.input), c.shown) << c.shown;
}

TEST(SafeTextTest, LinesKeepTheirBreaksAndColumnsAndNothingElse) {
    EXPECT_EQ(SafeLines("no button here\n  /dev/pts/3\t\x1b[31mOstrel\r\n"),
              "no button here\n  /dev/pts/3\t\\x1b[31mOstrel\\x0d\n");
    EXPECT_EQ(SafeLines(""), "");
    EXPECT_EQ(SafeLines("\n\n"), "\n\n");
}

}  // namespace
}  // namespace ostrel::testing
