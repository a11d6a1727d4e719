#include "controller/ParameterTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace ostrel {
namespace {

// The layout is a file format: rows must tile the record exactly, with the one unnamed gap.
TEST(ParameterTableTest, RowsTileTheRecordWithOneUnnamedGap) {
    std::size_t expectedOffset = 0;
    std::size_t total = 0;
    for (const TParamRow& row : ParamTable) {
        if (expectedOffset == kUnnamedGapOffset) expectedOffset += kUnnamedGapSize;
        EXPECT_EQ(row.Offset, expectedOffset) << row.Name;
        if (row.Kind != pkString) {
            EXPECT_EQ(row.Size, static_cast<std::size_t>(row.Kind)) << row.Name;
        }
        EXPECT_LT(std::strlen(row.Name), 8u) << row.Name;
        expectedOffset = row.Offset + row.Size;
        total += row.Size;
    }
    EXPECT_EQ(expectedOffset, kDeviceSettingsSize);
    EXPECT_EQ(total + kUnnamedGapSize, kDeviceSettingsSize);
}

TEST(ParameterTableTest, FindParamIsExactAndKnowsEveryRow) {
    std::set<std::string> names;
    for (const TParamRow& row : ParamTable) {
        EXPECT_EQ(FindParam(row.Name), &row);
        names.insert(row.Name);
    }
    EXPECT_EQ(names.size(), kParamCount);  // no duplicates
    EXPECT_EQ(FindParam("PINGT")->Offset, 136u);
    EXPECT_EQ(FindParam("LBEEP_T"), &ParamTable[37]);
    EXPECT_EQ(FindParam("pingt"), nullptr);
    EXPECT_EQ(FindParam("PING"), nullptr);
    EXPECT_EQ(FindParam(""), nullptr);
    EXPECT_EQ(FindParam(std::string_view("MODE\0X", 6)), nullptr);
}

TEST(ParameterTableTest, NumbersRoundTripLittleEndianAndKeepOnlyTheirWidth) {
    struct Case { const char* name; std::uint32_t in; std::uint32_t out; };
    const Case cases[] = {
        {"ACKTM", 30, 30},           {"ACKTM", 300, 44},          {"PINGT", 600, 600},
        {"PINGT", 0x12345, 0x2345},  {"ATEST1", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"ATEST2", 86400, 86400},    {"MBEEP_T", 255, 255},
    };
    for (const Case& c : cases) {
        TDeviceSettings s;
        const TParamRow& row = *FindParam(c.name);
        s.setNumber(row, c.in);
        EXPECT_EQ(s.number(row), c.out) << c.name << " " << c.in;
        // Nothing outside the field changed.
        for (std::size_t i = 0; i < kDeviceSettingsSize; ++i)
            if (i < row.Offset || i >= row.Offset + row.Size) {
                ASSERT_EQ(s.bytes[i], 0) << c.name << " byte " << i;
            }
    }
    TDeviceSettings s;
    s.setNumber(*FindParam("PINGT"), 0x0258);
    EXPECT_EQ(s.bytes[136], 0x58);
    EXPECT_EQ(s.bytes[137], 0x02);
}

TEST(ParameterTableTest, TextIsCutToFieldAndNeverSpillsIntoTheNextField) {
    TDeviceSettings s;
    s.bytes.fill(0xAA);
    const TParamRow& apn = *FindParam("APNN1");  // 31 bytes: 30 characters and a NUL
    s.setText(apn, std::string(40, 'x'));
    EXPECT_EQ(s.text(apn), std::string(30, 'x'));
    EXPECT_EQ(s.bytes[30], 0);
    EXPECT_EQ(s.bytes[31], 0xAA);  // GPRSU untouched

    s.setText(apn, "internet");
    EXPECT_EQ(s.text(apn), "internet");
    for (std::size_t i = 8; i < 31; ++i) EXPECT_EQ(s.bytes[i], 0) << i;  // old tail cleared

    const TParamRow& mode = *FindParam("MODE");
    s.setText(mode, "");
    EXPECT_EQ(s.text(mode), "");
    s.setText(mode, "VGC");
    EXPECT_EQ(s.text(mode), "VG");
}

TEST(ParameterTableTest, TextWithoutNulInAFileIsReadOnlyUpToTheFieldEnd) {
    // A settings file may hold any bytes; reading a full field must stop at the field's end.
    TDeviceSettings s;
    s.bytes.fill('7');
    EXPECT_EQ(s.text(*FindParam("ACCTN")), "77777");
}

}  // namespace
}  // namespace ostrel
