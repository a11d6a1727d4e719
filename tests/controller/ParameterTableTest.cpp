/*
 * Checks the parameter table that lays out the fixed-size settings record, and the record's
 * accessors built on it. The layout tests walk ParamTable in order against running offsets and a
 * literal copy of every row. The FindParam test checks exact, case-sensitive look-up. The accessor
 * tests start from a fresh record, zeroed or filled with a marker byte, so that any write outside
 * the field under test shows. Numbers are checked as little-endian and cut to their width. Texts
 * are checked as cut to one byte less than the field, NUL-ended and zero-filled.
 */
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
        // The gap is skipped only when the running offset lands exactly on its start; in the fixed
        // table below the one break is between BPGSM, ending at 241, and TNCSD1, at 250, which is
        // nine bytes.
        if (expectedOffset == kUnnamedGapOffset) expectedOffset += kUnnamedGapSize;
        EXPECT_EQ(row.Offset, expectedOffset) << row.Name;
        if (row.Kind != pkString) {
            // For numeric kinds the enum value is the width in bytes (pkByte 1, pkWord 2,
            // pkLongWord 4), so the kind itself is compared with the size.
            EXPECT_EQ(row.Size, static_cast<std::size_t>(row.Kind)) << row.Name;
        }
        // Names must stay under eight characters; the longest rows, such as LBEEP_T, have seven.
        EXPECT_LT(std::strlen(row.Name), 8u) << row.Name;
        expectedOffset = row.Offset + row.Size;
        total += row.Size;
    }
    // The last row, MBEEP_T at 307 with one byte, must end the record, which makes the record 308
    // bytes.
    EXPECT_EQ(expectedOffset, kDeviceSettingsSize);
    EXPECT_EQ(total + kUnnamedGapSize, kDeviceSettingsSize);
}

// The record is also the settings-file format and the order of both chains: every row's name,
// place, width and kind is fixed. The other tests (and the simulated button) take the table as it
// is, so two rows with their names swapped would pass them all.
TEST(ParameterTableTest, EveryRowHasItsFixedNameOffsetSizeAndKind) {
    struct Expected {
        const char* name;
        std::size_t offset;
        std::size_t size;
        TParamKind kind;
    };
    const Expected expected[] = {
        {"APNN1", 0, 31, pkString},
        {"GPRSU", 31, 17, pkString},
        {"GPRSP", 48, 17, pkString},
        {"ADRN1", 65, 31, pkString},
        {"PORT1", 96, 6, pkString},
        {"DNSN1", 102, 16, pkString},
        {"DNSN2", 118, 16, pkString},
        {"ACKTM", 134, 1, pkByte},
        {"GPRSN", 135, 1, pkByte},
        {"PINGT", 136, 2, pkWord},
        {"RCONT", 138, 1, pkByte},
        {"TNUM1", 139, 21, pkString},
        {"TNUM2", 160, 21, pkString},
        {"TCMN1", 181, 21, pkString},
        {"TCMN2", 202, 21, pkString},
        {"HANDT", 223, 1, pkByte},
        {"KISST", 224, 1, pkByte},
        {"NKISS", 225, 1, pkByte},
        {"DIALN", 226, 1, pkByte},
        {"DIALP", 227, 1, pkByte},
        {"ACCTN", 228, 5, pkString},
        {"MODE", 233, 3, pkString},
        {"KEYTM", 236, 1, pkByte},
        {"AXLMD", 237, 1, pkByte},
        {"TSTMD", 238, 1, pkByte},
        {"AKBMD", 239, 1, pkByte},
        {"BPGSM", 240, 1, pkByte},
        {"TNCSD1", 250, 21, pkString},
        {"TNCSD2", 271, 21, pkString},
        {"ACSDTM", 292, 1, pkByte},
        {"CSDN", 293, 1, pkByte},
        {"DCSDN", 294, 1, pkByte},
        {"DCSDP", 295, 1, pkByte},
        {"PWRPF", 296, 1, pkByte},
        {"ATEST1", 297, 4, pkLongWord},
        {"ATEST2", 301, 4, pkLongWord},
        {"BPAL", 305, 1, pkByte},
        {"LBEEP_T", 306, 1, pkByte},
        {"MBEEP_T", 307, 1, pkByte},
    };
    // ASSERT rather than EXPECT, so that a table of another length stops the test before
    // expected[i] is read out of range.
    ASSERT_EQ(std::size(expected), ParamTable.size());
    for (std::size_t i = 0; i < ParamTable.size(); ++i) {
        const TParamRow& row = ParamTable[i];
        const Expected& e = expected[i];
        EXPECT_STREQ(row.Name, e.name) << "row " << i;
        EXPECT_EQ(row.Offset, e.offset) << e.name;
        EXPECT_EQ(row.Size, e.size) << e.name;
        EXPECT_EQ(row.Kind, e.kind) << e.name;
    }
}

TEST(ParameterTableTest, FindParamIsExactAndKnowsEveryRow) {
    std::set<std::string> names;
    for (const TParamRow& row : ParamTable) {
        // FindParam must return the address of the row inside ParamTable, not of an equal row
        // elsewhere.
        EXPECT_EQ(FindParam(row.Name), &row);
        names.insert(row.Name);
    }
    EXPECT_EQ(names.size(), kParamCount);  // no duplicates
    EXPECT_EQ(FindParam("PINGT")->Offset, 136u);
    EXPECT_EQ(FindParam("LBEEP_T"), &ParamTable[37]);
    // FindParam matches letter case exactly, so "pingt" gives nullptr; GetParamterNumber in the
    // controller is the look-up that accepts any case.
    EXPECT_EQ(FindParam("pingt"), nullptr);
    EXPECT_EQ(FindParam("PING"), nullptr);
    EXPECT_EQ(FindParam(""), nullptr);
    // A six-byte view with an embedded NUL must not match "MODE", so the comparison uses the whole
    // view length and does not stop at the NUL.
    EXPECT_EQ(FindParam(std::string_view("MODE\0X", 6)), nullptr);
}

TEST(ParameterTableTest, NumbersRoundTripLittleEndianAndKeepOnlyTheirWidth) {
    struct Case { const char* name; std::uint32_t in; std::uint32_t out; };
    // Widths cut the stored value: 300 in one byte becomes 300 - 256 = 44, and 0x12345 in two
    // bytes keeps 0x2345.
    const Case cases[] = {
        {"ACKTM", 30, 30},           {"ACKTM", 300, 44},          {"PINGT", 600, 600},
        {"PINGT", 0x12345, 0x2345},  {"ATEST1", 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"ATEST2", 86400, 86400},    {"MBEEP_T", 255, 255},
    };
    for (const Case& c : cases) {
        // A new zeroed record for each case lets the loop below demand zero in every byte outside
        // the field.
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
    // 0x0258 (600) is stored low byte first: 0x58 at offset 136, then 0x02 at 137.
    s.setNumber(*FindParam("PINGT"), 0x0258);
    EXPECT_EQ(s.bytes[136], 0x58);
    EXPECT_EQ(s.bytes[137], 0x02);
}

TEST(ParameterTableTest, TextIsCutToFieldAndNeverSpillsIntoTheNextField) {
    TDeviceSettings s;
    // The 0xAA marker shows any byte that setText touched past the field.
    s.bytes.fill(0xAA);
    const TParamRow& apn = *FindParam("APNN1");  // 31 bytes: 30 characters and a NUL
    // Forty characters in the 31-byte field keep thirty, and byte 30 holds the NUL.
    s.setText(apn, std::string(40, 'x'));
    EXPECT_EQ(s.text(apn), std::string(30, 'x'));
    EXPECT_EQ(s.bytes[30], 0);
    EXPECT_EQ(s.bytes[31], 0xAA);  // GPRSU untouched

    s.setText(apn, "internet");
    EXPECT_EQ(s.text(apn), "internet");
    // Writing a shorter text zeroes the rest of the field, so no trace of the forty x's is left
    // after "internet".
    for (std::size_t i = 8; i < 31; ++i) EXPECT_EQ(s.bytes[i], 0) << i;  // old tail cleared

    const TParamRow& mode = *FindParam("MODE");
    s.setText(mode, "");
    EXPECT_EQ(s.text(mode), "");
    // MODE is three bytes wide, so only two characters fit in front of the NUL.
    s.setText(mode, "VGC");
    EXPECT_EQ(s.text(mode), "VG");
}

TEST(ParameterTableTest, TextWithoutNulInAFileIsReadOnlyUpToTheFieldEnd) {
    // A settings file may hold any bytes; reading a full field must stop at the field's end.
    TDeviceSettings s;
    // With no NUL anywhere, reading ACCTN must stop at its five-byte width.
    s.bytes.fill('7');
    EXPECT_EQ(s.text(*FindParam("ACCTN")), "77777");
}

}  // namespace
}  // namespace ostrel
