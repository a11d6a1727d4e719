#pragma once
// CRC-16/XMODEM (polynomial 0x1021, initial value 0), as XMODEM-1K's CRC mode uses it.
//
// Eight bytes a step ("slicing by 8"): table k holds the CRC of a byte followed by k zero bytes, so
// the eight lookups of a step are independent of each other. A 1 KiB block costs about a sixth of
// the byte-by-byte loop's time; the sender computes it between writing a block and going back to
// wait, which is on the line's critical path whenever the receiving side shares its CPU.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ostrel {

namespace detail {
inline constexpr std::size_t kCrc16Slices = 8;
using Crc16Tables = std::array<std::array<std::uint16_t, 256>, kCrc16Slices>;

constexpr Crc16Tables makeCrc16Tables() {
    Crc16Tables tables{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        tables[0][i] = crc;
    }
    for (std::size_t k = 1; k < kCrc16Slices; ++k)
        for (unsigned i = 0; i < 256; ++i) {
            const std::uint16_t prev = tables[k - 1][i];
            tables[k][i] = static_cast<std::uint16_t>((prev << 8) ^ tables[0][prev >> 8]);
        }
    return tables;
}
inline constexpr Crc16Tables kCrc16Tables = makeCrc16Tables();

constexpr std::uint16_t crc16Byte(std::uint16_t crc, unsigned char b) {
    return static_cast<std::uint16_t>((crc << 8) ^ kCrc16Tables[0][((crc >> 8) ^ b) & 0xFF]);
}
}  // namespace detail

constexpr std::uint16_t crc16Xmodem(std::string_view bytes, std::uint16_t crc = 0) {
    using detail::kCrc16Tables;
    std::size_t at = 0;
    for (; at + detail::kCrc16Slices <= bytes.size(); at += detail::kCrc16Slices) {
        const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
        // The running CRC enters through the step's first two bytes.
        crc = static_cast<std::uint16_t>(
            kCrc16Tables[7][(crc >> 8) ^ b(0)] ^ kCrc16Tables[6][(crc & 0xFF) ^ b(1)] ^ kCrc16Tables[5][b(2)] ^
            kCrc16Tables[4][b(3)] ^ kCrc16Tables[3][b(4)] ^ kCrc16Tables[2][b(5)] ^ kCrc16Tables[1][b(6)] ^
            kCrc16Tables[0][b(7)]);
    }
    for (; at < bytes.size(); ++at) crc = detail::crc16Byte(crc, static_cast<unsigned char>(bytes[at]));
    return crc;
}

}  // namespace ostrel
