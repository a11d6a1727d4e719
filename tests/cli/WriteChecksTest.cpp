/*
 * Tests the checks run on device settings before they are written. Each parameterized case starts
 * from a valid configuration, applies its text changes and its PWRPF profile, and expects
 * CheckBeforeWrite to return exactly the listed failures, in order, each beginning with the named
 * parameters. A second test checks that FillSubscriberNumber pads ACCTN with zeros in front to
 * four characters. It also checks that the function returns a non-empty note only when it changed
 * the value.
 */
#include "cli/WriteChecks.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <string>
#include <vector>

using namespace ostrel;
using namespace ostrel::cli;

namespace {

// A configuration the configurator would write: voice main channel, GPRS reserve, warm profile.
TDeviceSettings Valid() {
    // Starts from an empty TDeviceSettings and sets just enough to pass every check, so a case's
    // failures come only from its own changes.
    TDeviceSettings s;
    s.setText(*FindParam("ACCTN"), "1234");
    s.setText(*FindParam("MODE"), "VG");
    s.setText(*FindParam("TNUM1"), "+74951234567");
    s.setText(*FindParam("ADRN1"), "10.0.0.1");
    s.setNumber(*FindParam("PWRPF"), 2);
    return s;
}

struct CheckCase {
    const char* label;
    std::vector<std::pair<const char*, std::string>> texts;  // changes to Valid()
    int profile;                                             // PWRPF
    std::vector<std::string> failing;                        // names the failures start with, in order
};
// Test names and failures show the case, not its bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.label; }

class CheckBeforeWriteTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckBeforeWriteTest, FailsExactlyTheChecksConcerned) {
    const CheckCase& c = GetParam();
    TDeviceSettings s = Valid();
    // Texts are applied first and the profile after, so every case states its PWRPF even when it
    // keeps the valid value 2.
    for (const auto& [name, value] : c.texts) s.setText(*FindParam(name), value);
    s.setNumber(*FindParam("PWRPF"), static_cast<std::uint32_t>(c.profile));
    const std::vector<std::string> failures = CheckBeforeWrite(s);
    // Sizes are asserted before the loop, so the index below never runs past either vector; on a
    // mismatch the first failure text, if any, is shown.
    ASSERT_EQ(failures.size(), c.failing.size()) << c.label << ": " << (failures.empty() ? "" : failures[0]);
    // rfind from position 0 only matches at the start, so this is a prefix test: "TNUM1, TNUM2"
    // must open the failure text at the same index.
    for (std::size_t i = 0; i < failures.size(); ++i)
        EXPECT_EQ(failures[i].rfind(c.failing[i], 0), 0u) << c.label << ": " << failures[i];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckBeforeWriteTest,
    ::testing::Values(
        CheckCase{"valid", {}, 2, {}},
        CheckCase{"subscriber 0000", {{"ACCTN", "0000"}}, 2, {"ACCTN"}},
        CheckCase{"subscriber not digits", {{"ACCTN", "12a4"}}, 2, {"ACCTN"}},
        CheckCase{"voice without phones", {{"TNUM1", ""}}, 2, {"TNUM1, TNUM2"}},
        CheckCase{"one voice phone is enough", {{"TNUM1", ""}, {"TNUM2", "5"}}, 2, {}},
        CheckCase{"CSD without phones", {{"MODE", "C"}}, 2, {"TNCSD1, TNCSD2"}},
        CheckCase{"GPRS without address", {{"ADRN1", ""}}, 2, {"ADRN1"}},
        // Voice before CSD before GPRS, as the configurator asks.
        CheckCase{"all three missing", {{"MODE", "GV"}, {"TNUM1", ""}, {"ADRN1", ""}}, 1, {"TNUM1, TNUM2", "ADRN1"}},
        CheckCase{"GPRS only, no voice phone needed", {{"MODE", "G"}, {"TNUM1", ""}}, 3, {}},
        CheckCase{"no main channel", {{"MODE", ""}}, 2, {"MODE"}},
        CheckCase{"unknown channel code", {{"MODE", "VX"}}, 2, {"MODE"}},
        CheckCase{"reserve equals main", {{"MODE", "VV"}}, 2, {"MODE"}},
        CheckCase{"profile 0", {}, 0, {"PWRPF"}},
        CheckCase{"profile 4", {}, 4, {"PWRPF"}},
        CheckCase{"line break in a text", {{"APNN1", "a\rb"}}, 2, {"APNN1"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) {
        // Labels hold spaces and commas, which gtest does not accept in test names; each
        // non-alphanumeric byte becomes '_', so "profile 0" gives "profile_0".
        std::string name;
        for (const char* c = info.param.label; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(FillSubscriberNumber, FillsShortNumbersWithZerosInFront) {
    struct Case {
        std::string given, stored;
        bool noted;
    };
    for (const Case& c : {Case{"7", "0007", true}, Case{"12", "0012", true}, Case{"", "0000", true},
                          Case{"1234", "1234", false}}) {
        TDeviceSettings s;
        s.setText(*FindParam("ACCTN"), c.given);
        // The note must be non-empty exactly when padding happened; "1234" already has four
        // characters and gets none.
        EXPECT_EQ(!FillSubscriberNumber(s).empty(), c.noted) << c.given;
        EXPECT_EQ(s.text(*FindParam("ACCTN")), c.stored);
    }
    // An ACCTN that was never set goes through the same padding.
    TDeviceSettings empty;
    FillSubscriberNumber(empty);
    EXPECT_EQ(CheckBeforeWrite(empty).front().rfind("ACCTN", 0), 0u);  // an empty one is still refused
}

}  // namespace
