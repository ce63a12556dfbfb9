#pragma once

#include <cstdint>
#include <span>

namespace vexilon {

// The CRC-32 of zlib (and of PNG, ZIP and BPS) over the whole buffer.
[[nodiscard]] std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) noexcept;

} // namespace vexilon
