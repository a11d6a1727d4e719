/*
 * Tests the text form of a device record: FormatTextForm writes one NAME=VALUE line per table row,
 * in table order, plus an @UNNAMED line with the gap bytes in hex. ParseTextForm reads that back
 * into settings and a list of problems. Round trips of random records check that nothing is lost.
 * Other tests feed hand-made or broken text and check which problems are reported, on which line,
 * and how the offending text is quoted.
 */
#include "settings/SettingsTextForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "settings/SettingValues.h"

using namespace ostrel;

namespace {

// A record as the button or a file could hold it: every field filled with random bytes (texts
// end in a NUL, the bytes after it zero, since those are not carried), the unnamed bytes too.
TDeviceSettings RandomRecord(unsigned seed) {
    // Seeding the generator makes each seed's record the same on every run.
    std::mt19937 random(seed);
    TDeviceSettings settings;
    for (auto& byte : settings.bytes) byte = static_cast<std::uint8_t>(random());
    for (const TParamRow& row : ParamTable) {
        if (row.Kind != pkString) continue;
        std::string text;
        // The length is at most row.Size - 1, so the text always fits with its end mark.
        const std::size_t length = random() % row.Size;
        // Characters are drawn from 1..255, so none is a NUL that would end the text early.
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(1 + random() % 255);
        settings.setText(row, text);
    }
    return settings;
}

TEST(SettingsTextForm, RecordToTextAndBackKeepsEverySettingAndTheUnnamedBytes) {
    // Twenty seeds give twenty different records. A failure prints the first problem and the whole
    // text.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const TDeviceSettings record = RandomRecord(seed);
        const std::string text = FormatTextForm(record);
        const TextFormResult back = ParseTextForm(text);
        ASSERT_TRUE(back.ok()) << Describe(back.problems.front()) << "\n" << text;
        EXPECT_EQ(back.settings, record) << text;
    }
}

TEST(SettingsTextForm, TextIsInTableOrderWithTheUnnamedBytesInHex) {
    TDeviceSettings record;
    record.setText(*FindParam("APNN1"), "internet");
    record.setNumber(*FindParam("ATEST1"), 86400);
    // These are the first and last bytes of the gap. The expected line below has 18 hex digits, so
    // the gap is nine bytes with zeros between.
    record.bytes[kUnnamedGapOffset] = 0xAB;
    record.bytes[kUnnamedGapOffset + kUnnamedGapSize - 1] = 0x01;
    const std::string text = FormatTextForm(record);
    // GPRSU directly follows APNN1 in the table, and an empty text is written as nothing after
    // '='.
    EXPECT_NE(text.find("\nAPNN1=internet\nGPRSU=\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nATEST1=86400\n"), std::string::npos);
    EXPECT_NE(text.find("\n@UNNAMED=AB0000000000000001\n"), std::string::npos);
    EXPECT_LT(text.find("APNN1="), text.find("MBEEP_T="));
}

TEST(SettingsTextForm, AcceptsCommentsBlankLinesCrLfAnyOrderAndNoUnnamedLine) {
    std::string text = "# settings\r\n\r\n";
    // Rows are written in reverse table order with a placeholder value: "x" for texts and "1" for
    // numbers. The @UNNAMED line is left out.
    for (auto row = ParamTable.rbegin(); row != ParamTable.rend(); ++row)
        text += std::string(row->Name) + "=" + (row->Kind == pkString ? "x" : "1") + "\r\n";
    const TextFormResult result = ParseTextForm(text);
    ASSERT_TRUE(result.ok()) << Describe(result.problems.front());
    EXPECT_EQ(result.settings.text(*FindParam("MODE")), "x");
    EXPECT_EQ(result.settings.number(*FindParam("PINGT")), 1u);
    // With no @UNNAMED line, every gap byte reads as zero.
    for (std::size_t i = 0; i < kUnnamedGapSize; ++i) EXPECT_EQ(result.settings.bytes[kUnnamedGapOffset + i], 0);
}

struct BrokenLine {
    std::string line;
    std::string expected;  // a part of the problem's message
};

TEST(SettingsTextForm, EveryBrokenLineIsReportedWithItsNumber) {
    const std::vector<BrokenLine> broken = {
        {"FOO=1", "unknown setting \"FOO\""},
        {"just words", "expected NAME=VALUE"},
        {"KEYTM=300", "KEYTM: 300 is out of range 0..255"},
        {"BPAL=abc", "BPAL: \"abc\" is not a decimal number"},
        {"APNN1=" + std::string(31, 'a'), "31 characters, at most 30 fit"},
        {"@UNNAMED=00", "@UNNAMED needs 9 bytes"},
        {"PINGT=1", "PINGT given twice (first on line"},
    };
    // A valid text without the lines the broken ones stand in for; the broken lines follow it, so
    // their numbers are known.
    std::string text;
    // The default record's text supplies every other setting, so only the broken lines give
    // problems.
    const std::string valid = FormatTextForm(TDeviceSettings{});
    for (std::size_t start = 0; start < valid.size();) {
        const std::size_t end = valid.find('\n', start) + 1;
        const std::string line = valid.substr(start, end - start);
        start = end;
        if (line.rfind("KEYTM=", 0) != 0 && line.rfind("BPAL=", 0) != 0 && line.rfind("APNN1=", 0) != 0 &&
            line.rfind("@UNNAMED=", 0) != 0)
            text += line;
    }
    // Lines count from 1, plus one for each newline in the valid part, which gives the number of
    // the first appended line.
    int firstBrokenLine = 1;
    for (char c : text) firstBrokenLine += c == '\n';
    for (const BrokenLine& b : broken) text += b.line + "\n";

    const TextFormResult result = ParseTextForm(text);
    ASSERT_EQ(result.problems.size(), broken.size());
    for (std::size_t i = 0; i < broken.size(); ++i) {
        EXPECT_EQ(result.problems[i].line, firstBrokenLine + static_cast<int>(i)) << broken[i].line;
        EXPECT_NE(result.problems[i].message.find(broken[i].expected), std::string::npos)
            << result.problems[i].message;
    }
    // Describe puts "line N: " in front of the message.
    EXPECT_EQ(Describe(result.problems[0]).rfind("line " + std::to_string(firstBrokenLine) + ": ", 0), 0u);
}

TEST(SettingsTextForm, AByteOrderMarkAtTheStartIsNoPartOfTheFirstLine) {
    TDeviceSettings settings;
    settings.setNumber(*FindParam("KEYTM"), 9);
    // The form's first line is a comment: with the mark kept, it would be a broken line.
    const TextFormResult result = ParseTextForm("\xEF\xBB\xBF" + FormatTextForm(settings));
    EXPECT_TRUE(result.ok()) << (result.problems.empty() ? "" : result.problems[0].message);
    EXPECT_EQ(result.settings.number(*FindParam("KEYTM")), 9u);
}

TEST(SettingsTextForm, ABrokenLineIsQuotedShortWithItsControlBytesEscaped) {
    // Lines of a binary file given by mistake: 4 KB of escape codes, a bell before a name.
    const TextFormResult result = ParseTextForm(std::string(4096, '\x1B') + "\n\aKEYTM=1\nBPAL=\x1B[2J\n");
    ASSERT_GE(result.problems.size(), 3u);
    for (const TextFormProblem& problem : result.problems) {
        // Every message must stay under 400 characters and contain no byte below 0x20.
        EXPECT_LT(problem.message.size(), 400u) << problem.message.substr(0, 100);
        EXPECT_EQ(std::count_if(problem.message.begin(), problem.message.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
                  0)
            << problem.message.substr(0, 100);
    }
    // The overlong line is shortened and its full length is stated.
    EXPECT_NE(result.problems[0].message.find("... (4096 characters)"), std::string::npos) << result.problems[0].message;
    // Control bytes are quoted as \x followed by two hex digits.
    EXPECT_NE(result.problems[1].message.find("unknown setting \"\\x07KEYTM\""), std::string::npos)
        << result.problems[1].message;
    EXPECT_NE(result.problems[2].message.find("\"\\x1B[2J\" is not a decimal number"), std::string::npos)
        << result.problems[2].message;
}

TEST(SettingsTextForm, MissingSettingsAreNamed) {
    // Only two of the settings are given, so a single problem with line number 0 lists the missing
    // ones in table order.
    const TextFormResult result = ParseTextForm("APNN1=x\nGPRSU=y\n");
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].line, 0);
    EXPECT_NE(result.problems[0].message.find("missing settings: GPRSP, ADRN1"), std::string::npos);
    EXPECT_NE(result.problems[0].message.find("MBEEP_T"), std::string::npos);
    // Empty text is not a valid form, because every setting is missing from it.
    EXPECT_FALSE(ParseTextForm("").ok());
}

}  // namespace
