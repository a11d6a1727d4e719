/*
 * Holds a simulated button's settings: a stored record and a pending one, both starting from
 * defaultSettings, which fills every table row from kDefaults. query reads from pending_ as
 * NAME=VALUE. assign checks a value against its row's kind and width before writing it to
 * pending_. In this file stored_ is set only by the constructor.
 */
#include "simulator/ButtonSettings.h"

#include <charconv>

namespace ostrel::sim {

namespace {

struct DefaultValue {
    const char* name;
    const char* value;
};

// A warm-profile button that calls by voice first and falls back to GPRS.
constexpr DefaultValue kDefaults[] = {
    {"APNN1", "internet"},  {"GPRSU", "gdata"},      {"GPRSP", "gdata"},     {"ADRN1", "10.20.30.40"},
    {"PORT1", "5050"},      {"DNSN1", "8.8.8.8"},    {"DNSN2", "8.8.4.4"},   {"ACKTM", "30"},
    {"GPRSN", "3"},         {"PINGT", "600"},        {"RCONT", "10"},        {"TNUM1", "+74951234567"},
    {"TNUM2", "+74957654321"}, {"TCMN1", ""},        {"TCMN2", ""},          {"HANDT", "10"},
    {"KISST", "3"},         {"NKISS", "3"},          {"DIALN", "3"},         {"DIALP", "1"},
    {"ACCTN", "1234"},      {"MODE", "VG"},          {"KEYTM", "2"},         {"AXLMD", "0"},
    {"TSTMD", "0"},         {"AKBMD", "1"},          {"BPGSM", "0"},         {"TNCSD1", "+74951112233"},
    {"TNCSD2", ""},         {"ACSDTM", "30"},        {"CSDN", "3"},          {"DCSDN", "3"},
    {"DCSDP", "1"},         {"PWRPF", "2"},          {"ATEST1", "86400"},    {"ATEST2", "86400"},
    {"BPAL", "1"},          {"LBEEP_T", "30"},       {"MBEEP_T", "10"},
};
// The assert compares counts only; it does not show that each name is a distinct table row.
static_assert(std::size(kDefaults) == kParamCount, "a default for every row");

// Only plain decimal digits pass: no sign, no blanks, and an empty text fails.
std::optional<std::uint32_t> parseDecimal(std::string_view text, std::size_t widthBytes) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // The 64-bit accumulator stops the scan as soon as the value passes 32 bits, so it cannot
        // overflow.
        if (value > 0xFFFFFFFFull) return std::nullopt;  // also stops runaway digit strings
    }
    // The limit follows the field width: 1 byte allows 255, 2 bytes 65535, 4 or more 0xFFFFFFFF.
    // Example: "256" for a 1-byte row fails.
    const std::uint64_t limit = widthBytes >= 4 ? 0xFFFFFFFFull : (1ull << (8 * widthBytes)) - 1;
    if (value > limit) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

TDeviceSettings defaultSettings() {
    TDeviceSettings record;
    for (const DefaultValue& d : kDefaults) {
        // Both the row and the parsed number are dereferenced unchecked, so every default name
        // must be in the table and every numeric default must fit its row.
        const TParamRow* row = FindParam(d.name);
        if (row->Kind == pkString) {
            record.setText(*row, d.value);
        } else {
            record.setNumber(*row, *parseDecimal(d.value, row->Size));
        }
    }
    return record;
}

// pending_ copies stored_, which needs stored_ declared before pending_, as members are
// initialized in declaration order.
ButtonSettings::ButtonSettings() : stored_(defaultSettings()), pending_(stored_) {}

std::string ButtonSettings::valueText(const TDeviceSettings& record, const TParamRow& row) {
    if (row.Kind == pkString) return record.text(row);
    return std::to_string(record.number(row));
}

std::optional<std::string> ButtonSettings::query(std::string_view name) const {
    const TParamRow* row = FindParam(name);
    if (row == nullptr) return std::nullopt;
    return std::string(name) + "=" + valueText(pending_, *row);
}

bool ButtonSettings::assign(std::string_view name, std::string_view value) {
    const TParamRow* row = FindParam(name);
    if (row == nullptr) return false;
    if (row->Kind == pkString) {
        // A text must leave room for its end mark and hold no NUL; a row of Size 32 takes at most
        // 31 bytes.
        if (value.size() > row->Size - 1 || value.find('\0') != std::string_view::npos) return false;
        pending_.setText(*row, value);
        return true;
    }
    // A number is rejected whole when it is not plain digits or does not fit the row's width, and
    // pending_ is then left unchanged.
    const auto number = parseDecimal(value, row->Size);
    if (!number) return false;
    pending_.setNumber(*row, *number);
    return true;
}

}  // namespace ostrel::sim
