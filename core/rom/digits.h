#pragma once

#include <cstdint>

namespace vexilon {

// Decimal digits of a value; remainders take the value's sign and quotients truncate toward 0,
// so -15 gives units -5, tens -1, hundreds 0.
struct Digits {
    std::int32_t units;
    std::int32_t tens;
    std::int32_t hundreds;
};

[[nodiscard]] constexpr Digits splitDigits(std::int32_t value) noexcept {
    return {value % 10, (value % 100) / 10, value / 100};
}

// The value's low 8 bits in two's complement: 300 gives 0x2C, -1 gives 0xFF.
[[nodiscard]] constexpr std::uint8_t lowByte(std::int32_t value) noexcept {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
}

// Tens in the high nibble, units in the low one; the hundreds digit is dropped (150 gives 0x50).
[[nodiscard]] constexpr std::uint8_t packBcd(std::int32_t value) noexcept {
    const Digits d = splitDigits(value);
    return lowByte(static_cast<std::int32_t>(static_cast<std::uint32_t>(d.tens) * 16u |
                                             static_cast<std::uint32_t>(d.units)));
}

// Nibbles read as decimal digits, whatever they hold: 0x1F gives 25, 0xFF gives 165.
[[nodiscard]] constexpr std::uint32_t joinNibbles2(std::uint32_t c) noexcept {
    return (c / 16) * 10 + (c % 16);
}

[[nodiscard]] constexpr std::uint32_t joinNibbles3(std::uint32_t c) noexcept {
    return (c / 256) * 100 + ((c % 256) / 16) * 10 + (c % 16);
}

} // namespace vexilon
