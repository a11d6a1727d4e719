// One table of settings sets with the verdict each must get; the configurator window and the
// command line both ask these checks.

#include "settings/CheckMessages.h"
#include "settings/SettingLimits.h"
#include "settings/SettingsChecks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace ostrel;

namespace {

namespace messages = check_messages;

// A configuration the configurator would write: voice main channel, GPRS reserve, warm profile.
TDeviceSettings Valid()
{
    TDeviceSettings s;
    s.setText(*FindParam("ACCTN"), "1234");
    s.setText(*FindParam("MODE"), "VG");
    s.setText(*FindParam("TNUM1"), "+74951234567");
    s.setText(*FindParam("ADRN1"), "10.0.0.1");
    s.setNumber(*FindParam("PWRPF"), 2);
    s.setText(*FindParam("PORT1"), "5050");
    for (const TParamRow& row : ParamTable)
        if (const TNumberLimits* limits = FindNumberLimits(row.Name); limits != nullptr && row.Kind != pkString)
            s.setNumber(row, static_cast<std::uint32_t>(limits->Initial));
    return s;
}

struct Expected {
    TSettingsCheck check;
    const char* setting;
};

struct CheckCase {
    const char* label;
    std::vector<std::pair<const char*, std::string>> texts;  // changes to Valid(), code page 1251
    int profile;                                             // PWRPF
    std::vector<Expected> failing;                           // in order
    const char* message;                                     // the first failure's (the window shows it)
    bool formCanHoldIt = true;  // false: only a record from elsewhere can (the form's lists cannot)
    std::vector<std::pair<const char*, std::uint32_t>> numbers = {};  // changes to Valid()
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

class SettingsChecksTest : public ::testing::TestWithParam<CheckCase> {};

TDeviceSettings Build(const CheckCase& c)
{
    TDeviceSettings s = Valid();
    for (const auto& [name, value] : c.texts)
        s.setText(*FindParam(name), value);
    for (const auto& [name, value] : c.numbers)
        s.setNumber(*FindParam(name), value);
    s.setNumber(*FindParam("PWRPF"), static_cast<std::uint32_t>(c.profile));
    return s;
}

void ExpectVerdict(const std::vector<TSettingsFailure>& failures, const CheckCase& c)
{
    ASSERT_EQ(failures.size(), c.failing.size()) << (failures.empty() ? "" : failures.front().Detail);
    for (std::size_t i = 0; i < failures.size(); ++i) {
        EXPECT_EQ(failures[i].Check, c.failing[i].check) << i;
        EXPECT_EQ(failures[i].Setting, c.failing[i].setting) << i;
        EXPECT_FALSE(failures[i].Detail.empty());
    }
    if (!failures.empty()) {
        EXPECT_EQ(failures.front().Message, c.message);
    }
}

TEST_P(SettingsChecksTest, RecordGetsItsVerdict)
{
    ExpectVerdict(CheckRecordBeforeWrite(Build(GetParam())), GetParam());
}

// The form's values (as the window fills them from its controls) get the same verdict, but for
// the record's encodings, which the form's lists cannot hold.
TEST_P(SettingsChecksTest, FormValuesGetTheSameVerdict)
{
    CheckCase formCase = GetParam();
    std::erase_if(formCase.failing, [](const Expected& e) {
        return e.check == scChannels || e.check == scWorkProfile || e.check == scValue;
    });
    if (!formCase.formCanHoldIt) {
        EXPECT_TRUE(formCase.failing.empty()) << "a case only a record can hold fails only its encoding checks";
    }
    ExpectVerdict(CheckBeforeWrite(TShownSettings::FromRecord(Build(formCase))), formCase);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsChecksTest,
    ::testing::Values(
        CheckCase{"valid", {}, 2, {}, ""},
        CheckCase{"subscriber 0000", {{"ACCTN", "0000"}}, 2, {{scSubscriberNumber, "ACCTN"}}, messages::kEnterSubscriberNumber},
        CheckCase{"subscriber short", {{"ACCTN", "12"}}, 2, {{scSubscriberNumber, "ACCTN"}}, messages::kEnterSubscriberNumber},
        CheckCase{"subscriber not digits", {{"ACCTN", "12a4"}}, 2, {{scSubscriberNumber, "ACCTN"}}, messages::kEnterSubscriberNumber},
        CheckCase{"subscriber with spaces", {{"ACCTN", " 123"}}, 2, {{scSubscriberNumber, "ACCTN"}}, messages::kEnterSubscriberNumber},
        CheckCase{"subscriber with a sign", {{"ACCTN", "-001"}}, 2, {{scSubscriberNumber, "ACCTN"}}, messages::kEnterSubscriberNumber},
        CheckCase{"voice without phones", {{"TNUM1", ""}}, 2, {{scVoicePhone, "TNUM1"}}, messages::kEnterVoicePhone},
        CheckCase{"one voice phone is enough", {{"TNUM1", ""}, {"TNUM2", "5"}}, 2, {}, ""},
        CheckCase{"CSD without phones", {{"MODE", "C"}}, 2, {{scCsdPhone, "TNCSD1"}}, messages::kEnterCsdPhone},
        CheckCase{"CSD reserve with the second phone", {{"MODE", "VC"}, {"TNCSD2", "8"}}, 2, {}, ""},
        CheckCase{"GPRS without address", {{"ADRN1", ""}}, 2, {{scGprsAddress, "ADRN1"}}, messages::kEnterGprsAddress},
        // Subscriber, then voice, CSD and GPRS, as the window asks.
        CheckCase{"all missing", {{"ACCTN", ""}, {"MODE", "GV"}, {"TNUM1", ""}, {"ADRN1", ""}}, 1,
                  {{scSubscriberNumber, "ACCTN"}, {scVoicePhone, "TNUM1"}, {scGprsAddress, "ADRN1"}},
                  messages::kEnterSubscriberNumber},
        CheckCase{"GPRS only, no voice phone needed", {{"MODE", "G"}, {"TNUM1", ""}}, 3, {}, ""},
        CheckCase{"line break in a text", {{"APNN1", "a\rb"}}, 2, {{scControlCharacter, "APNN1"}}, messages::kControlCharacter},
        CheckCase{"line break in a text the form does not show", {{"TCMN1", "a\nb"}}, 2,
                  {{scControlCharacter, "TCMN1"}}, messages::kControlCharacter},
        CheckCase{"Cyrillic in a text is fine", {{"GPRSU", "\xC8\xE2\xE0\xED"}}, 2, {}, ""},
        CheckCase{"no main channel", {{"MODE", ""}}, 2, {{scChannels, "MODE"}}, messages::kUnknownChannels, false},
        CheckCase{"unknown channel code", {{"MODE", "VX"}}, 2, {{scChannels, "MODE"}}, messages::kUnknownChannels, false},
        CheckCase{"reserve equals main", {{"MODE", "VV"}}, 2, {{scChannels, "MODE"}}, messages::kUnknownChannels, false},
        CheckCase{"profile 0", {}, 0, {{scWorkProfile, "PWRPF"}}, messages::kUnknownWorkProfile, false},
        CheckCase{"profile 4", {}, 4, {{scWorkProfile, "PWRPF"}}, messages::kUnknownWorkProfile, false},
        // Values a setting cannot hold, each named, in table order after the window's checks.
        CheckCase{"port typed with a letter O", {{"PORT1", "5O5O"}}, 2, {{scValue, "PORT1"}}, "", false},
        CheckCase{"port beyond 65535", {{"PORT1", "70000"}}, 2, {{scValue, "PORT1"}}, "", false},
        CheckCase{"port 0", {{"PORT1", "0"}}, 2, {{scValue, "PORT1"}}, "", false},
        CheckCase{"port empty", {{"PORT1", ""}}, 2, {{scValue, "PORT1"}}, "", false},
        CheckCase{"port with blanks and a sign is a port", {{"PORT1", " +8080"}}, 2, {}, ""},
        CheckCase{"sound-proof 2", {}, 2, {{scValue, "BPAL"}}, "", false, {{"BPAL", 2}}},
        CheckCase{"numbers below and above their ranges", {}, 2, {{scValue, "ACKTM"}, {scValue, "HANDT"}, {scValue, "KEYTM"}},
                  "", false, {{"HANDT", 4}, {"ACKTM", 100}, {"KEYTM", 0}}},
        CheckCase{"hidden GPRS interval 0 as the window leaves it", {}, 2, {}, "", true, {{"PINGT", 0}}},
        CheckCase{"hidden GPRS interval under 20", {}, 2, {{scValue, "PINGT"}}, "", false, {{"PINGT", 19}}},
        CheckCase{"every problem at once", {{"ACCTN", ""}, {"PORT1", "x"}, {"MODE", "VV"}}, 0,
                  {{scSubscriberNumber, "ACCTN"}, {scValue, "PORT1"}, {scChannels, "MODE"}, {scWorkProfile, "PWRPF"},
                   {scValue, "BPAL"}},
                  messages::kEnterSubscriberNumber, true, {{"BPAL", 7}}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) {
        std::string name;
        for (const char* c = info.param.label; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(SettingsChecks, TheFailureNamesEverySettingConcerned)
{
    TDeviceSettings s = Valid();
    s.setText(*FindParam("TNUM1"), "");
    const auto failures = CheckRecordBeforeWrite(s);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures.front().Settings, "TNUM1, TNUM2");
    EXPECT_NE(failures.front().Detail.find("voice"), std::string::npos);
}

TEST(SettingsChecks, ShortSubscriberNumbersAreFilledWithZerosInFront)
{
    for (const auto& [given, filled] : std::vector<std::pair<std::string, std::string>>{
             {"7", "0007"}, {"12", "0012"}, {"", "0000"}, {"1234", "1234"}})
        EXPECT_EQ(FilledSubscriberNumber(given), filled) << given;
    TDeviceSettings record;
    record.setText(*FindParam("ACCTN"), "12");
    EXPECT_TRUE(FillSubscriberNumber(record));
    EXPECT_EQ(record.text(*FindParam("ACCTN")), "0012");
    EXPECT_FALSE(FillSubscriberNumber(record));
}

}  // namespace
