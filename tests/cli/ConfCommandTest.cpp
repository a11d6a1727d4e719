// ostrel conf and the parts of the command line that need no button.

#include <gtest/gtest.h>

#include "cli/CliRig.h"
#include "cli/ExitCodes.h"
#include "settings/SettingLimits.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTextForm.h"

using namespace ostrel;
using namespace ostrel::cli;
using namespace ostrel::cli::testing;

namespace {

// Substring check, used where the test fixes only part of a message.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Builds a full record whose bytes vary with their index, including the bytes no named setting
// covers, so a round trip that drops or moves any byte shows in the comparison. It then adjusts
// the record so that conversion accepts it: the second half of each text setting is zeroed, every
// number with limits is set to its maximum, and a few settings get fixed values.
std::string RecordBytes() {
    std::string bytes(kDeviceSettingsSize, '\0');
    // The cast keeps the low byte of i * 13 + 1. Byte 0 is 1, byte 1 is 14, and byte 20 is 261 mod
    // 256 = 5, so neighbouring bytes differ.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + 1);
    // Texts end in a NUL with zeros after it: the bytes after a text's end are not carried.
    for (const TParamRow& row : ParamTable)
        if (row.Kind == pkString)
            std::fill(bytes.begin() + static_cast<long>(row.Offset + row.Size / 2),
                      bytes.begin() + static_cast<long>(row.Offset + row.Size), '\0');
    // Values their settings can hold and the rules keep, where a setting has a range or choices.
    TDeviceSettings settings;
    // The setters work on a TDeviceSettings, so the whole pattern is copied in first. Only the
    // bytes of the settings changed below are then overwritten.
    std::copy(bytes.begin(), bytes.end(), settings.bytes.begin());
    // Text rows are skipped even if limits exist under their name. The maximum is a value inside
    // each range, whatever the pattern left there.
    for (const TParamRow& row : ParamTable)
        if (const TNumberLimits* limits = FindNumberLimits(row.Name); limits != nullptr && row.Kind != pkString)
            settings.setNumber(row, static_cast<std::uint32_t>(limits->Maximum));
    settings.setText(*FindParam("PORT1"), "4096");
    settings.setText(*FindParam("MODE"), "CV");
    settings.setNumber(*FindParam("PWRPF"), 3);
    settings.setNumber(*FindParam("ATEST1"), 2 * 86400);
    settings.setNumber(*FindParam("ATEST2"), 2 * 86400);
    settings.setNumber(*FindParam("BPAL"), 1);
    // The result is the record's bytes in order. The tests write it unchanged to a .tkconf file or
    // feed it to standard input.
    return std::string(settings.bytes.begin(), settings.bytes.end());
}

// convert picks the form from each file, so record to text and text back to record must reproduce
// every byte. The text carries an @UNNAMED= line for the bytes no setting names. conf show of the
// rebuilt record must then print exactly the text that convert wrote.
TEST(ConfCommand, ConvertRoundTripKeepsEveryByteIncludingTheUnnamedOnes) {
    CliRig cli;
    const std::string original = RecordBytes();
    WriteFile(cli.file("a.tkconf"), original);
    ASSERT_EQ(cli.run({"conf", "convert", cli.file("a.tkconf"), cli.file("a.txt")}), kExitDone) << cli.err();
    ASSERT_EQ(cli.run({"conf", "convert", cli.file("a.txt"), cli.file("b.tkconf")}), kExitDone) << cli.err();
    EXPECT_EQ(ReadFile(cli.file("b.tkconf")), original);
    EXPECT_TRUE(Has(ReadFile(cli.file("a.txt")), "@UNNAMED="));

    ASSERT_EQ(cli.run({"conf", "show", cli.file("b.tkconf")}), kExitDone);
    EXPECT_EQ(cli.out(), ReadFile(cli.file("a.txt")));
}

// A "-" source reads the input given by typeIn, here marked as not a terminal, and a "-"
// destination writes to the captured output. The raw record and the text form both come through
// the same stream.
TEST(ConfCommand, DashIsStandardInputAndStandardOutput) {
    CliRig cli;
    const std::string record = RecordBytes();
    cli.typeIn(record, false);
    ASSERT_EQ(cli.run({"conf", "convert", "-", cli.file("in.tkconf")}), kExitDone) << cli.err();
    EXPECT_EQ(ReadFile(cli.file("in.tkconf")), record);
    ASSERT_EQ(cli.run({"conf", "convert", cli.file("in.tkconf"), "-"}), kExitDone) << cli.err();
    const std::string text = cli.out();
    EXPECT_TRUE(Has(text, "@UNNAMED="));
    cli.typeIn(text, false);
    ASSERT_EQ(cli.run({"conf", "show", "-"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), text);
}

// conf show still exits kExitDone and prints every setting, including a value write would refuse.
// What write would refuse goes to the error stream as warnings. Here the default record with MODE
// "C" gives both the ACCTN message and the one for TNCSD1, TNCSD2.
TEST(ConfCommand, SaysWhatWriteWouldRefuseAndStillShowsTheFile) {
    CliRig cli;
    TDeviceSettings settings;
    settings.setText(*FindParam("ACCTN"), "0000");
    settings.setText(*FindParam("MODE"), "C");
    settings.setNumber(*FindParam("PWRPF"), 2);
    ASSERT_EQ(WriteSettingsFile(cli.file("c.tkconf"), settings), "");
    ASSERT_EQ(cli.run({"conf", "show", cli.file("c.tkconf")}), kExitDone) << cli.err();
    EXPECT_TRUE(Has(cli.err(), "write would refuse this file: ACCTN: ")) << cli.err();
    EXPECT_TRUE(Has(cli.err(), "write would refuse this file: TNCSD1, TNCSD2: ")) << cli.err();
    EXPECT_TRUE(Has(cli.out(), "ACCTN=0000\n"));
}

TEST(ConfCommand, TextErrorsAreReportedWithLineNumbers) {
    CliRig cli;
    std::string text = "# comment\nAPNN1=x\nKEYTM=999\nwhat\n";
    WriteFile(cli.file("bad.txt"), text);
    EXPECT_EQ(cli.run({"conf", "convert", cli.file("bad.txt"), cli.file("out.tkconf")}), kExitBadInput);
    EXPECT_TRUE(Has(cli.err(), "bad.txt: line 3: KEYTM: 999 is out of range 0..255")) << cli.err();
    EXPECT_TRUE(Has(cli.err(), "bad.txt: line 4: expected NAME=VALUE")) << cli.err();
    EXPECT_TRUE(Has(cli.err(), "missing settings: GPRSU"));
    EXPECT_FALSE(std::filesystem::exists(cli.file("out.tkconf")));
}

// Two operands for show, an unknown conf subcommand and a file that does not exist all exit
// kExitBadInput. A missing file is reported as one that cannot be opened.
TEST(ConfCommand, WrongShapesAndMissingFiles) {
    CliRig cli;
    EXPECT_EQ(cli.run({"conf", "show", "a", "b"}), kExitBadInput);
    EXPECT_EQ(cli.run({"conf", "print", "a"}), kExitBadInput);
    EXPECT_EQ(cli.run({"conf", "show", cli.file("none.tkconf")}), kExitBadInput);
    EXPECT_TRUE(Has(cli.err(), "cannot open")) << cli.err();
}

// --help and "help COMMAND" print usage on standard output and exit kExitDone. A usage error exits
// kExitBadInput, with the reason and a pointer to ostrel --help on the error stream. An empty
// argument list is a usage error too.
TEST(CliApp, HelpVersionAndUsageErrors) {
    CliRig cli;
    EXPECT_EQ(cli.run({"--help"}), kExitDone);
    EXPECT_TRUE(Has(cli.out(), "Usage: ostrel COMMAND"));
    EXPECT_EQ(cli.run({"write", "--help"}), kExitDone);
    EXPECT_TRUE(Has(cli.out(), "Usage: ostrel write"));
    EXPECT_EQ(cli.run({"help", "write"}), kExitDone);
    EXPECT_TRUE(Has(cli.out(), "Usage: ostrel write"));
    for (const char* option : {"--version", "-V"}) {
        EXPECT_EQ(cli.run({option}), kExitDone);
        EXPECT_EQ(cli.out(), "ostrel " + ProgramShortVersion() + "\n");  // as the window captions show it
    }
    EXPECT_EQ(cli.run({"read", "--yes"}), kExitBadInput);
    EXPECT_TRUE(Has(cli.err(), "read does not take --yes"));
    EXPECT_TRUE(Has(cli.err(), "ostrel --help"));
    EXPECT_EQ(cli.run({}), kExitBadInput);
}

}  // namespace
