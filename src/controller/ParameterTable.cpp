/*
 * Describes each named setting by where it sits in the packed 308-byte record and reads and writes
 * it there. FindParam turns a name into a row. The row's Offset and Size then drive the text and
 * number accessors of TDeviceSettings, which never look past that field. SubscriberOf joins the
 * two steps for one fixed row.
 */
#include "controller/ParameterTable.h"

#include <algorithm>
#include <cstring>

namespace ostrel {

// Each row starts where the one before ends (APNN1 0+31 gives GPRSU at 31), except for the
// 241..249 gap; the last row ends at 307+1, the record's full 308 bytes.
const std::array<TParamRow, kParamCount> ParamTable = {{
    {"APNN1", 0, 31, pkString},
    {"GPRSU", 31, 17, pkString},
    {"GPRSP", 48, 17, pkString, true},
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
    // 241..249: the unnamed gap.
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
}};

// A linear scan in table order; the names in the table are distinct, so the first match is the
// only one.
const TParamRow* FindParam(std::string_view name) {
    for (const TParamRow& row : ParamTable)
        if (name == row.Name) return &row;
    return nullptr;
}

std::string TDeviceSettings::text(const TParamRow& row) const {
    const auto* begin = bytes.data() + row.Offset;
    // The field's end bounds the search, so a field with no NUL yields all Size bytes.
    const auto* end = std::find(begin, begin + row.Size, std::uint8_t{0});
    return std::string(begin, end);
}

void TDeviceSettings::setText(const TParamRow& row, std::string_view value) {
    // Without this guard, Size-1 would wrap around for a zero-size row.
    if (row.Size == 0) return;
    // Keeps at least one NUL: DNSN1 has Size 16, so a 20-character value is cut to 15.
    const std::size_t n = std::min(value.size(), row.Size - 1);
    std::uint8_t* field = bytes.data() + row.Offset;
    std::memset(field, 0, row.Size);
    std::memcpy(field, value.data(), n);
}

std::uint32_t TDeviceSettings::number(const TParamRow& row) const {
    // Wider fields use only their first four bytes; PINGT with bytes 0x10 0x27 reads as 0x2710,
    // 10000.
    const std::size_t width = std::min<std::size_t>(row.Size, 4);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= static_cast<std::uint32_t>(bytes[row.Offset + i]) << (8 * i);
    return value;
}

void TDeviceSettings::setNumber(const TParamRow& row, std::uint32_t value) {
    const std::size_t width = std::min<std::size_t>(row.Size, 4);
    for (std::size_t i = 0; i < width; ++i)
        bytes[row.Offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string SubscriberOf(const TDeviceSettings& settings) {
    const TParamRow* row = FindParam(kSubscriberRow);
    // Cuts to Size-1 characters even when the field holds no NUL, so ACCTN (Size 5) gives at most
    // 4; an unknown row name gives an empty string.
    return row ? settings.text(*row).substr(0, row->Size - 1) : std::string();
}

}  // namespace ostrel
