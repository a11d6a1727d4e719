// The parameter operations on the settings record and on answer lines, without a button: name
// look-up, storing a wire value into its field, the field's value for the wire, and taking the
// name and value out of an answer.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controller/AlarmButtonController.h"
#include "controller/ControllerRig.h"

namespace ostrel::testing {
namespace {

class DeviceParametersTest : public ::testing::Test {
protected:
    DeviceParametersTest() { rig.c().SetDeviceSettings(record); }

    const TParamRow& Row(const char* name) { return *FindParam(name); }

    TDeviceSettings record;
    ControllerRig rig;
};

TEST_F(DeviceParametersTest, ParameterNumberIgnoresLetterCaseAndNeedsTheWholeName) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"pingt", 9},  {"PINGT", 9},   {"PiNgT", 9},    {"LBEEP_T", 37}, {"lbeep_t", 37},
        {"APNN1", 0},  {"MBEEP_T", 38}, {"TNCSD1", 27}, {"PING", -1},    {"PINGT ", -1},
        {" PINGT", -1}, {"PINGTX", -1}, {"", -1},       {"APNN1=", -1},  {std::string("MODE\0", 5), -1},
    };
    for (const auto& [name, index] : cases) EXPECT_EQ(rig.c().GetParamterNumber(name), index) << "'" << name << "'";
    // Every row is found under its own name.
    for (std::size_t i = 0; i < ParamTable.size(); ++i)
        EXPECT_EQ(rig.c().GetParamterNumber(ParamTable[i].Name), static_cast<int>(i));
}

struct NumberCase {
    const char* name;
    const char* value;
    std::uint32_t stored;
};

TEST_F(DeviceParametersTest, NumbersStoreTheLowBitsOfASigned32BitValue) {
    const NumberCase cases[] = {
        {"KEYTM", "300", 44},         {"KEYTM", "255", 255},     {"KEYTM", "-1", 255},
        {"KEYTM", "", 0},             {"KEYTM", "+7", 7},        {"KEYTM", "007", 7},
        {"PINGT", "600", 600},        {"PINGT", "65536", 0},     {"PINGT", "70000", 4464},
        {"ATEST1", "86400", 86400},   {"ATEST1", "2147483647", 2147483647u},
        {"ATEST1", "-1", 4294967295u}, {"ATEST1", "-2147483648", 2147483648u},
        {"atest2", "5", 5},  // the name in any letter case
    };
    for (const NumberCase& c : cases) {
        const TParamRow& row = ParamTable[static_cast<std::size_t>(rig.c().GetParamterNumber(c.name))];
        record.setNumber(row, 99);
        rig.c().SetParameter(c.name, c.value);
        EXPECT_EQ(record.number(row), c.stored) << c.name << "=" << c.value;
    }
}

TEST_F(DeviceParametersTest, AValueThatIsNotANumberIsLoggedAndLeavesTheFieldAsItWas) {
    ErrorLogCapture log(TestFolder());
    const char* bad[] = {"4294967295", "2147483648", "-2147483649", "12a", " 5", "5 ", "+", "-",
                         "+-5", "0x10", "1e3", "99999999999999999999999"};
    for (const char* value : bad) {
        record.setNumber(Row("ATEST1"), 12345);
        rig.c().SetParameter("ATEST1", value);
        EXPECT_EQ(record.number(Row("ATEST1")), 12345u) << value;
    }
    const std::string text = log.text();
    EXPECT_EQ(log.lineCount(), static_cast<int>(std::size(bad)));
    EXPECT_NE(text.find("TAlarmButtonController.SetParameter"), std::string::npos) << text;
    EXPECT_NE(text.find("4294967295"), std::string::npos) << text;
}

TEST_F(DeviceParametersTest, TextsFillTheirFieldAndNeverReachBeyondIt) {
    // The neighbours of APNN1 (0..30) and MODE (233..235) must survive any value.
    record.setText(Row("GPRSU"), "neighbour");
    record.setNumber(Row("AXLMD"), 0);
    record.setNumber(Row("KEYTM"), 77);

    rig.c().SetParameter("APNN1", std::string(40, 'a'));
    EXPECT_EQ(record.text(Row("APNN1")), std::string(30, 'a'));
    EXPECT_EQ(record.bytes[30], 0);
    EXPECT_EQ(record.text(Row("GPRSU")), "neighbour");

    rig.c().SetParameter("mode", "VGC");
    EXPECT_EQ(record.text(Row("MODE")), "VG");
    EXPECT_EQ(record.number(Row("KEYTM")), 77u);

    // A shorter value clears what a longer one left behind; an empty one leaves an empty text.
    rig.c().SetParameter("APNN1", "short");
    EXPECT_EQ(record.text(Row("APNN1")), "short");
    EXPECT_TRUE(std::all_of(record.bytes.begin() + 5, record.bytes.begin() + 31, [](auto b) { return b == 0; }));
    rig.c().SetParameter("ACCTN", "1234");
    rig.c().SetParameter("ACCTN", "");
    EXPECT_EQ(record.text(Row("ACCTN")), "");

    // Cyrillic (CP1251) bytes go in as they are.
    rig.c().SetParameter("GPRSU", "\xCF\xF0\xE8\xE2\xE5\xF2");
    EXPECT_EQ(record.text(Row("GPRSU")), "\xCF\xF0\xE8\xE2\xE5\xF2");
}

TEST_F(DeviceParametersTest, AnUnknownNameChangesNothingAndHasNoValue) {
    record.bytes.fill(0x5A);
    const TDeviceSettings before = record;
    rig.c().SetParameter("PING", "1");
    rig.c().SetParameter("", "1");
    EXPECT_EQ(record, before);
    EXPECT_EQ(rig.c().GetParameterValue("PING"), "");
}

TEST_F(DeviceParametersTest, ValuesGoOnTheWireAsPlainUnsignedDecimalsOrText) {
    record.bytes[297] = record.bytes[298] = record.bytes[299] = record.bytes[300] = 0xFF;  // ATEST1
    EXPECT_EQ(rig.c().GetParameterValue("ATEST1"), "4294967295");
    record.setNumber(Row("PINGT"), 600);
    EXPECT_EQ(rig.c().GetParameterValue("pingt"), "600");
    record.setNumber(Row("KEYTM"), 255);
    EXPECT_EQ(rig.c().GetParameterValue("KEYTM"), "255");
    EXPECT_EQ(rig.c().GetParameterValue("BPAL"), "0");
    record.setText(Row("MODE"), "VG");
    EXPECT_EQ(rig.c().GetParameterValue("MODE"), "VG");
    EXPECT_EQ(rig.c().GetParameterValue("ACCTN"), "");
    // A field with no NUL (a damaged settings file) gives its whole width and no more.
    std::fill(record.bytes.begin() + 228, record.bytes.begin() + 233, '9');
    EXPECT_EQ(rig.c().GetParameterValue("ACCTN"), "99999");

    // Every number of every width comes back as it went in.
    for (const TParamRow& row : ParamTable) {
        if (row.Kind == pkString) continue;
        const std::uint32_t max = row.Size == 4 ? 2147483647u : (1u << (8 * row.Size)) - 1;
        rig.c().SetParameter(row.Name, std::to_string(max));
        EXPECT_EQ(rig.c().GetParameterValue(row.Name), std::to_string(max)) << row.Name;
    }
}

struct AnswerCase {
    const char* okText;
    const char* lastAnswer;
    const char* parameter;
    const char* value;
};

TEST_F(DeviceParametersTest, AnswerNameAndValueComeFromTheSuccessTextAndTheLine) {
    const AnswerCase cases[] = {
        {"APNN1=", "APNN1=internet", "APNN1", "internet"},
        {"VERHW=", "VERHW=2.0", "VERHW", "2.0"},
        {"ACKTM=", "ACKTM=30", "ACKTM", "30"},
        {"APNN1=", "APNN1=a=b", "APNN1", "a=b"},           // only the first "=" of the success text counts
        {"VERHW=", "> VERHW= 2.0 ", "VERHW", " 2.0 "},     // no trimming, anything before is skipped
        {"VERHW=", "VERHW=1VERHW=2", "VERHW", "1VERHW=2"},  // the first occurrence
        {"APNN1=", "APNN1=", "APNN1", ""},
        {"OK", "OK", "", ""},
        {"MODEL=", "TESTPROGRAM", "MODEL", ""},  // matched otherwise: there is no value
    };
    for (const AnswerCase& c : cases) {
        rig.c().ExpectedOkAnswer = c.okText;
        rig.c().LastAnswer = c.lastAnswer;
        EXPECT_EQ(rig.c().GetAnswerParameter(), c.parameter) << c.okText << " / " << c.lastAnswer;
        EXPECT_EQ(rig.c().GetAnswerValue(), c.value) << c.okText << " / " << c.lastAnswer;
    }
}

}  // namespace
}  // namespace ostrel::testing
