#pragma once
// CRC-16/XMODEM (polynomial 0x1021, initial value 0), as XMODEM-1K's CRC mode uses it.

#include <array>
#include <cstdint>
#include <string_view>

namespace ostrel {

namespace detail {
constexpr std::array<std::uint16_t, 256> makeCrc16Table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        table[i] = crc;
    }
    return table;
}
inline constexpr auto kCrc16Table = makeCrc16Table();
}  // namespace detail

constexpr std::uint16_t crc16Xmodem(std::string_view bytes, std::uint16_t crc = 0) {
    for (unsigned char b : bytes)
        crc = static_cast<std::uint16_t>((crc << 8) ^ detail::kCrc16Table[((crc >> 8) ^ b) & 0xFF]);
    return crc;
}

}  // namespace ostrel
