#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vexilon {

// The CRC-32 of zlib (and of PNG, ZIP and BPS) over the whole buffer.
[[nodiscard]] std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) noexcept;

// Eight upper-case hexadecimal digits, as the tool prints every CRC-32: "1A2B3C4D".
[[nodiscard]] std::string crc32Text(std::uint32_t crc);

} // namespace vexilon
