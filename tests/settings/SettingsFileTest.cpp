/*
 * Tests reading and writing settings files in two forms, chosen by the file's extension: a binary
 * record file that must have exactly kDeviceSettingsSize bytes, and the NAME=VALUE text form. Each
 * test works in the folder TestFolder returns, writes its input with the local helpers, and checks
 * the SettingsFileResult. A successful read has settings, a refused one has errors, and a text cut
 * while reading adds notes. ReadSettingsInput takes either form from one stream, and a failed
 * write must leave no temporary file behind.
 */
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/TempFolder.h"
#include "common/TestFolder.h"
#include "settings/SettingsTextForm.h"

using namespace ostrel;

namespace {

std::filesystem::path TestFolder() { return ostrel::testing::TestFolderFor("settings"); }

// Reads in binary mode so the bytes compare exactly, with no line-end translation.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) { ostrel::testing::WriteFile(path.string(), bytes); }

// Each byte gets i * 7 truncated to 8 bits, so i = 40 gives 280 - 256 = 24. Each text field is
// then overwritten with half its size in 'k's, which leaves room for the end mark.
TDeviceSettings SampleRecord() {
    TDeviceSettings settings;
    for (std::size_t i = 0; i < kDeviceSettingsSize; ++i) settings.bytes[i] = static_cast<std::uint8_t>(i * 7);
    for (const TParamRow& row : ParamTable)
        if (row.Kind == pkString) settings.setText(row, std::string(row.Size / 2, 'k'));
    return settings;
}

TEST(SettingsFile, RecordAndTextFilesRoundTripThroughEachOther) {
    const auto dir = TestFolder();
    const TDeviceSettings record = SampleRecord();
    const std::string tkconf = (dir / "a.TKCONF").string();  // the extension in any letter case
    const std::string text = (dir / "a.txt").string();
    const std::string again = (dir / "b.tkconf").string();

    // WriteSettingsFile returns an empty string on success and the error text otherwise.
    ASSERT_EQ(WriteSettingsFile(tkconf, record), "");
    // The .TKCONF file holds the raw record, so its size equals the record's.
    EXPECT_EQ(std::filesystem::file_size(tkconf), kDeviceSettingsSize);
    const SettingsFileResult fromRecord = ReadSettingsFile(tkconf);
    ASSERT_TRUE(fromRecord.settings);
    // The same settings go to a .txt path, so they are written in the text form.
    ASSERT_EQ(WriteSettingsFile(text, *fromRecord.settings), "");
    const SettingsFileResult fromText = ReadSettingsFile(text);
    ASSERT_TRUE(fromText.settings) << fromText.errors.front();
    ASSERT_EQ(WriteSettingsFile(again, *fromText.settings), "");
    // A record that passes through the text form and back is byte for byte the file it started as.
    EXPECT_EQ(ReadFile(again), ReadFile(tkconf));
    // The text file holds exactly what FormatTextForm makes of the original record.
    EXPECT_EQ(ReadFile(text), FormatTextForm(record));
}

TEST(SettingsFile, ARecordFileOfAnyOtherSizeIsRefused) {
    const auto dir = TestFolder();
    // Sizes on both sides of the exact one, plus an empty file and a much larger one, are all
    // refused.
    for (const std::size_t size : {std::size_t{0}, std::size_t{100}, kDeviceSettingsSize - 1, kDeviceSettingsSize + 1,
                                   std::size_t{100000}}) {
        const auto path = dir / ("f" + std::to_string(size) + ".tkconf");
        WriteFile(path, std::string(size, '\0'));
        const SettingsFileResult result = ReadSettingsFile(path.string());
        EXPECT_FALSE(result.settings) << size;
        ASSERT_EQ(result.errors.size(), 1u);
        // The single error must contain "308"; the loop checks it for every size.
        EXPECT_NE(result.errors[0].find("308"), std::string::npos) << result.errors[0];
    }
}

TEST(SettingsFile, TextFieldsWithoutEndMarkAreCutAndSaid) {
    const auto dir = TestFolder();
    std::string bytes(kDeviceSettingsSize, '\0');
    const TParamRow& apn = *FindParam("APNN1");
    std::fill_n(bytes.begin() + static_cast<long>(apn.Offset), apn.Size, 'a');  // 31 letters, no NUL
    WriteFile(dir / "full.tkconf", bytes);
    const SettingsFileResult result = ReadSettingsFile((dir / "full.tkconf").string());
    ASSERT_TRUE(result.settings);
    // The field's bytes hold 31 letters, but the read keeps 30. The one note below names the field
    // that was cut.
    EXPECT_EQ(result.settings->text(apn), std::string(30, 'a'));
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_NE(result.notes[0].find("APNN1"), std::string::npos);
}

TEST(SettingsFile, MissingUnreadableAndFolderInputsGiveAnErrorNotACrash) {
    const auto dir = TestFolder();
    // A missing record file, a missing text file and a folder each give exactly one error and no
    // settings.
    for (const std::string& path : {(dir / "none.tkconf").string(), (dir / "none.txt").string(), dir.string()}) {
        const SettingsFileResult result = ReadSettingsFile(path);
        EXPECT_FALSE(result.settings) << path;
        EXPECT_EQ(result.errors.size(), 1u) << path;
    }
    // The second line has no '=', so it is reported with the file name and its line number. The
    // other error is not examined here.
    WriteFile(dir / "bad.txt", "KEYTM=1\nnonsense\n");
    const SettingsFileResult bad = ReadSettingsFile((dir / "bad.txt").string());
    EXPECT_FALSE(bad.settings);
    ASSERT_EQ(bad.errors.size(), 2u);
    EXPECT_NE(bad.errors[0].find("bad.txt: line 2: expected NAME=VALUE"), std::string::npos) << bad.errors[0];
}

TEST(SettingsFile, AFileThatIsNoSettingsFileGetsAFewProblemsNotThousands) {
    const auto dir = TestFolder();
    std::string junk;
    for (int i = 0; i < 1000; ++i) junk += "junk line\n";
    WriteFile(dir / "junk.txt", junk);
    const SettingsFileResult result = ReadSettingsFile((dir / "junk.txt").string());
    // Problems stop at kMaxReportedProblems, and one extra line says that more problems followed.
    ASSERT_EQ(result.errors.size(), kMaxReportedProblems + 1);
    EXPECT_NE(result.errors.back().find("more problems"), std::string::npos) << result.errors.back();
}

TEST(SettingsFile, StandardInputHoldsTheTextFormOrARecord) {
    TDeviceSettings settings;
    settings.setNumber(*FindParam("KEYTM"), 9);
    settings.setText(*FindParam("APNN1"), "internet");
    for (const std::string& bytes :
         {FormatTextForm(settings), std::string(settings.bytes.begin(), settings.bytes.end())}) {
        std::istringstream in(bytes);
        const SettingsFileResult result = ReadSettingsInput(kStandardStreamName, in);
        ASSERT_TRUE(result.settings) << (result.errors.empty() ? "" : result.errors[0]);
        EXPECT_EQ(result.settings->bytes, settings.bytes);
    }
    // 2 << 20 is 2,097,152 bytes, which the reader refuses as too large before it tries either
    // form.
    std::istringstream huge(std::string(2 << 20, 'x'));
    const SettingsFileResult tooLarge = ReadSettingsInput(kStandardStreamName, huge);
    EXPECT_FALSE(tooLarge.settings);
    ASSERT_EQ(tooLarge.errors.size(), 1u);
    EXPECT_NE(tooLarge.errors[0].find("standard input is too large"), std::string::npos);
}

TEST(SettingsFile, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    const auto dir = TestFolder();
    const auto target = dir / "keep.tkconf";
    WriteFile(target, std::string(kDeviceSettingsSize, 'x'));
    // The target's folder entry is a folder now: the rename must fail and nothing may be lost.
    const auto blocked = dir / "blocked.tkconf";
    std::filesystem::create_directories(blocked / "inside");
    // The target path is a non-empty folder, so the write fails and the folder and its contents
    // stay.
    EXPECT_NE(WriteSettingsFile(blocked.string(), SampleRecord()), "");
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    // A target in a folder that does not exist also gives an error.
    EXPECT_NE(WriteSettingsFile((dir / "no-such-folder" / "x.tkconf").string(), SampleRecord()), "");
    ASSERT_EQ(WriteSettingsFile(target.string(), SampleRecord()), "");
    std::size_t entries = 0;
    // Counts every entry in the test folder, so a leftover temporary file would raise the count.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 2u);  // keep.tkconf and blocked.tkconf: no temporary files left behind
}

}  // namespace
