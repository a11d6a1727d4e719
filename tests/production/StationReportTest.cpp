#include "production/StationReport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/TestFolder.h"

namespace ostrel::production {
namespace {

TEST(StationReportTest, Crc32OfKnownTexts) {
    EXPECT_EQ(Crc32Text(""), "00000000");
    EXPECT_EQ(Crc32Text("123456789"), "cbf43926");
}

TEST(StationReportTest, RowsQuoteWhatCsvNeedsAndTheHeaderComesOnce) {
    JobResult r;
    r.finished = true;  // the station reports a button once it is served
    r.button.portName = "/dev/pts/3";
    r.model = "OST-1";
    r.hardVersion = "2.1";
    r.softwareBefore = "2.1.5.7";
    r.softwareAfter = "2.1.6.0";
    r.outcome = Outcome::Refused;
    r.reason = "the button refused: APNN1, \"PINGT\"";
    r.elapsedMs = 12345;
    const std::string row = ReportRow("2026-12-12 14:03:27", r, {"line 1, batch.tkconf", "cbf43926"});
    EXPECT_EQ(row, "2026-12-12 14:03:27,/dev/pts/3,OST-1,2.1,2.1.5.7,2.1.6.0,\"line 1, batch.tkconf\",cbf43926,"
                   "refused,12.3,\"the button refused: APNN1, \"\"PINGT\"\"\"");

    const auto path = ostrel::testing::TestFolderFor("production") / "report.csv";
    std::filesystem::remove(path);
    EXPECT_EQ(AppendReportRow(path.string(), row), "");
    EXPECT_EQ(AppendReportRow(path.string(), row), "");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), ReportHeader() + "\n" + row + "\n" + row + "\n");
    EXPECT_NE(AppendReportRow((path.parent_path() / "missing" / "r.csv").string(), row), "");
}

// Texts from the button or a file that a spreadsheet would run as a formula stay text, and the row
// is still CSV that a reader splits into the same fields.
TEST(StationReportTest, FieldsThatLookLikeFormulasStayText) {
    const struct {
        const char* field;
        const char* csv;
    } cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+7 900", "'+7 900"},
        {"-1+1", "'-1+1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "\"'\r=1\""},
        {"OST-1", "OST-1"},
        {"2.1.5.7", "2.1.5.7"},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.field), c.csv) << c.field;
}

}  // namespace
}  // namespace ostrel::production
