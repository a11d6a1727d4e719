/*
 * Tests the simulator's button settings. defaultSettings supplies the starting record.
 * ButtonSettings keeps a pending record that assign changes only when the value fits its field.
 * save commits the pending record and revert returns to the last saved one. query answers
 * NAME=VALUE or nullopt for an unknown name.
 */
#include "simulator/ButtonSettings.h"

#include <gtest/gtest.h>

namespace ostrel::sim {
namespace {

TEST(ButtonSettingsTest, DefaultsGiveEveryRowAPlausibleValue) {
    const TDeviceSettings d = defaultSettings();
    for (const TParamRow& row : ParamTable) {
        if (row.Kind == pkString) {
            // Every default text is shorter than its field, so its end mark fits.
            EXPECT_LT(d.text(row).size(), row.Size) << row.Name;
        }
    }
    EXPECT_EQ(d.text(*FindParam("MODE")), "VG");
    EXPECT_EQ(d.number(*FindParam("PWRPF")), 2u);
    EXPECT_EQ(d.text(*FindParam("ACCTN")).size(), 4u);
}

TEST(ButtonSettingsTest, ValuesAreCheckedAgainstTheirField) {
    struct Case { const char* name; std::string value; bool accepted; const char* answer; };
    // Numbers are checked against their field's width: 255, 65535, and 4294967295 for a 32-bit
    // field. Leading zeros are accepted and answered without them. Signs, spaces, empty numbers
    // and lower-case names are refused, while an empty text is accepted.
    const Case cases[] = {
        {"APNN1", std::string(30, 'a'), true, nullptr},  {"APNN1", std::string(31, 'a'), false, nullptr},
        {"MODE", "", true, "MODE="},                     {"MODE", "VGC", false, nullptr},
        {"ACCTN", std::string("12\0" "4", 4), false, nullptr},  // a NUL could not be stored as sent
        {"ACKTM", "255", true, "ACKTM=255"},             {"ACKTM", "256", false, nullptr},
        {"ACKTM", "007", true, "ACKTM=7"},               {"PINGT", "65535", true, "PINGT=65535"},
        {"PINGT", "65536", false, nullptr},              {"ATEST1", "4294967295", true, "ATEST1=4294967295"},
        {"ATEST1", "4294967296", false, nullptr},        {"ATEST2", std::string(40, '9'), false, nullptr},
        {"KEYTM", "", false, nullptr},                   {"KEYTM", "-1", false, nullptr},
        {"KEYTM", "+1", false, nullptr},                 {"KEYTM", "1a", false, nullptr},
        {"KEYTM", " 1", false, nullptr},                 {"NOPE", "1", false, nullptr},
        {"keytm", "1", false, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh object for each case keeps one case's change from affecting the next.
        ButtonSettings s;
        const TDeviceSettings before = s.pending();
        EXPECT_EQ(s.assign(c.name, c.value), c.accepted) << c.name << "=" << c.value;
        if (!c.accepted) {
            EXPECT_EQ(s.pending(), before) << c.name << "=" << c.value;  // refused: untouched
        }
        if (c.answer) {
            EXPECT_EQ(s.query(c.name), std::string(c.answer));
        }
    }
}

TEST(ButtonSettingsTest, SaveAndRevert) {
    ButtonSettings s;
    ASSERT_TRUE(s.assign("DIALN", "9"));
    // revert drops the unsaved 9, and the default of 3 comes back.
    s.revert();
    EXPECT_EQ(s.query("DIALN"), "DIALN=3");
    ASSERT_TRUE(s.assign("DIALN", "9"));
    s.save();
    // After save, revert returns to the saved 9.
    s.revert();
    EXPECT_EQ(s.query("DIALN"), "DIALN=9");
    EXPECT_EQ(s.query("NOPE"), std::nullopt);
}

}  // namespace
}  // namespace ostrel::sim
