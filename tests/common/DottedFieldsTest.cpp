#include <gtest/gtest.h>

#include "common/CommonUtils.h"

using namespace ostrel;

TEST(GetStringField, CutsFieldsAtTheSeparator) {
    struct Case {
        std::string text;
        char separator;
        int field;
        std::string expected;
    };
    const Case cases[] = {
        {"2.1.5.7", '.', 1, "2"},
        {"2.1.5.7", '.', 3, "5"},
        {"2.1.5.7", '.', 4, "7"},      // the last field
        {"2.1.5.7", '.', 5, ""},       // beyond the last
        {"2.1.5.7", '.', 0, ""},
        {"2.1.5.7", '.', -1, ""},
        {"2..7", '.', 2, ""},          // two separators in a row: an empty field between them
        {"2..7", '.', 3, "7"},
        {"2.1.", '.', 3, ""},          // a trailing separator ends in an empty field...
        {"2.1.", '.', 4, ""},          // ...and there is none after it
        {".1", '.', 1, ""},
        {"", '.', 1, ""},
        {"", '.', 3, ""},
        {"abc", '.', 1, "abc"},        // no separator: the whole text is field 1
        {"abc", '.', 2, ""},
        {"a=b=c", '=', 2, "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetStringField(c.text, c.separator, c.field), c.expected)
            << '"' << c.text << "\" field " << c.field;
}

TEST(GetStringField, LongTextsAndManyFieldsWorkInFull) {
    // 300 characters: a position or counter that wrapped at 256 would lose the end or loop.
    const std::string longField(290, 'x');
    const std::string text = "1.2." + longField + ".4.5";
    EXPECT_EQ(GetStringField(text, '.', 3), longField);
    EXPECT_EQ(GetStringField(text, '.', 5), "5");
    EXPECT_EQ(GetStringField(text, '.', 6), "");

    std::string manyFields;  // 300 fields "0.1.2...."
    for (int i = 0; i < 300; ++i)
        manyFields += (i ? "." : "") + std::to_string(i);
    EXPECT_EQ(GetStringField(manyFields, '.', 257), "256");
    EXPECT_EQ(GetStringField(manyFields, '.', 300), "299");
    EXPECT_EQ(GetStringField(manyFields, '.', 301), "");
}

TEST(GetShortVersion, FieldsOneTwoAndFour) {
    const std::pair<std::string, std::string> cases[] = {
        {"2.1.0.20", "2.1.20"},
        {"1.0.0.1", "1.0.1"},
        {"2.1.0.20.99", "2.1.20"},
        {"2.1.0", "2.1."},
        {"2.1", "2.1."},   // a missing field contributes nothing
        {"2", "2.."},
        {"", ".."},
    };
    for (const auto& [version, expected] : cases)
        EXPECT_EQ(GetShortVersion(version), expected) << version;
}
