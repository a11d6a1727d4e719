#pragma once
// The button's 39 named settings and the packed 308-byte record that holds their values on the
// PC side. The record's bytes are also the settings-file format, so the layout must never move.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

// For numbers the kind equals the field's width in bytes.
enum TParamKind : std::uint8_t { pkString = 0, pkByte = 1, pkWord = 2, pkLongWord = 4 };

struct TParamRow {
    const char* Name;
    std::size_t Offset;
    std::size_t Size;
    TParamKind Kind;
    // Its value is a secret (a password): masked wherever settings are logged.
    bool Secret = false;
};

inline constexpr std::size_t kParamCount = 39;
inline constexpr std::size_t kDeviceSettingsSize = 308;
// Nine bytes at this offset belong to no parameter; they are carried but never read or written by name.
inline constexpr std::size_t kUnnamedGapOffset = 241;
inline constexpr std::size_t kUnnamedGapSize = 9;

// The rows in table order; both the read and the write chain walk them in this order.
extern const std::array<TParamRow, kParamCount> ParamTable;

// The subscriber number: with the USB location, model and hardware it tells one button from another.
inline constexpr const char* kSubscriberRow = "ACCTN";

// The row with exactly this name (case-sensitive), or nullptr if there is none.
const TParamRow* FindParam(std::string_view name);

// The packed little-endian record; also the settings-file format (308 bytes, no header).
struct TDeviceSettings {
    std::array<std::uint8_t, kDeviceSettingsSize> bytes{};

    // The field's text up to its first NUL (the whole field if it has none).
    std::string text(const TParamRow& row) const;
    // At most Size-1 bytes of value; the rest of the field is NUL-filled, so it always ends in NUL.
    void setText(const TParamRow& row, std::string_view value);
    // The field read as a little-endian unsigned number of Size bytes (at most 4).
    std::uint32_t number(const TParamRow& row) const;
    // Stores the low Size bytes of value, little-endian.
    void setNumber(const TParamRow& row, std::uint32_t value);

    bool operator==(const TDeviceSettings&) const = default;
};

// The subscriber number a record holds, as far as the button keeps it.
std::string SubscriberOf(const TDeviceSettings& settings);

}  // namespace ostrel
