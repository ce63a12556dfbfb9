#include "core/patch/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstddef>

namespace vexilon {

std::uint32_t crc32Of(std::span<const std::uint8_t> bytes) noexcept {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes the length as an unsigned int, so a larger buffer goes in pieces.
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), UINT_MAX);
        crc = crc32(crc, bytes.data(), static_cast<uInt>(piece));
        bytes = bytes.subspan(piece);
    }
    return static_cast<std::uint32_t>(crc);
}

} // namespace vexilon
