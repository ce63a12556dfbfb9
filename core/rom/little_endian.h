/*
 * Converts between a 32-bit word and its four bytes, lowest first. Shifts make the result
 * independent of the host's byte order: 0x60DC35B9 becomes B9 35 DC 60.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vexilon {

[[nodiscard]] constexpr std::uint32_t
readLittleEndian32(std::span<const std::uint8_t, 4> b) noexcept {
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

[[nodiscard]] constexpr std::array<std::uint8_t, 4> littleEndian32(std::uint32_t word) noexcept {
    return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

} // namespace vexilon
