#include "settings/SettingValues.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace ostrel;

namespace {

struct ValueCase {
    const char* name;
    std::string value;
    bool fits;
    std::string shownAs;  // what SettingValueText gives back after storing (when it fits)
};
// Test names and failures show the case, not its bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name << "=" << c.value; }

class StoreSettingValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(StoreSettingValueTest, FitsOrIsRefusedWithTheRecordUnchanged) {
    const ValueCase& c = GetParam();
    const TParamRow& row = *FindSetting(c.name);
    TDeviceSettings settings;
    settings.bytes.fill(0x11);  // marks what a refused value must leave alone
    const TDeviceSettings before = settings;
    const auto why = StoreSettingValue(settings, row, c.value);
    if (c.fits) {
        ASSERT_FALSE(why) << *why;
        EXPECT_EQ(SettingValueText(settings, row), c.shownAs);
        // Nothing outside the field moved.
        for (std::size_t i = 0; i < kDeviceSettingsSize; ++i) {
            if (i < row.Offset || i >= row.Offset + row.Size) {
                ASSERT_EQ(settings.bytes[i], before.bytes[i]) << i;
            }
        }
    } else {
        ASSERT_TRUE(why);
        EXPECT_FALSE(why->empty());
        EXPECT_EQ(settings, before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreSettingValueTest,
    ::testing::Values(
        ValueCase{"KEYTM", "255", true, "255"}, ValueCase{"KEYTM", "256", false, ""},
        ValueCase{"KEYTM", " 7 ", true, "7"}, ValueCase{"KEYTM", "", false, ""},
        ValueCase{"KEYTM", "-1", false, ""}, ValueCase{"KEYTM", "1e3", false, ""},
        ValueCase{"PINGT", "65535", true, "65535"}, ValueCase{"PINGT", "65536", false, ""},
        ValueCase{"ATEST1", "4294967295", true, "4294967295"}, ValueCase{"ATEST1", "4294967296", false, ""},
        ValueCase{"ATEST1", "99999999999999999999999", false, ""},
        ValueCase{"ACCTN", "1234", true, "1234"}, ValueCase{"ACCTN", "12345", false, ""},
        ValueCase{"ACCTN", "", true, ""},
        ValueCase{"APNN1", std::string(30, 'a'), true, std::string(30, 'a')},
        ValueCase{"APNN1", std::string(31, 'a'), false, ""},
        // Cyrillic: one byte each in the record, so 30 of them fit.
        ValueCase{"APNN1", "Привет", true, "Привет"},
        ValueCase{"GPRSU", "日本", false, ""},         // no code page 1251 form
        ValueCase{"GPRSU", "\xff\xfe", false, ""},     // not UTF-8
        ValueCase{"GPRSP", "a\\x00b", false, ""},      // an escaped NUL cannot be stored
        ValueCase{"GPRSP", "a\\x0Db", true, "a\\x0Db"},
        ValueCase{"GPRSP", "C:\\dir", true, "C:\\dir"},  // a backslash that is no escape stays
        ValueCase{"GPRSP", "\\x5Cx41", true, "\\x5Cx41"},  // a literal "\x41" survives
        ValueCase{"GPRSP", " pad ", true, "\\x20pad\\x20"}));

TEST(SettingValues, NamesInAnyLetterCase) {
    ASSERT_NE(FindSetting("pingt"), nullptr);
    EXPECT_STREQ(FindSetting("pingt")->Name, "PINGT");
    EXPECT_STREQ(FindSetting("Lbeep_t")->Name, "LBEEP_T");
    EXPECT_EQ(FindSetting("PING"), nullptr);
    EXPECT_EQ(FindSetting(""), nullptr);
}

TEST(SettingValues, EscapedTextsComeBackAsTheSameBytes) {
    const TParamRow& row = *FindSetting("TNUM1");
    TDeviceSettings settings;
    const std::string bytes = std::string("\x01\\x41 \xC0\x98\x7F", 8);  // control, fake escape, space, А, 0x98, DEL
    settings.setText(row, bytes);
    const std::string shown = SettingValueText(settings, row);
    TDeviceSettings back;
    ASSERT_FALSE(StoreSettingValue(back, row, shown));
    EXPECT_EQ(back.text(row), bytes) << shown;
}

TEST(SettingValues, AFieldWithoutEndMarkIsShownCutToWhatTheButtonTakes) {
    const TParamRow& row = *FindSetting("ACCTN");
    TDeviceSettings settings;
    std::fill_n(settings.bytes.begin() + row.Offset, row.Size, '7');
    EXPECT_TRUE(TextFieldOverfull(settings, row));
    EXPECT_EQ(SettingValueText(settings, row), "7777");
}

}  // namespace
