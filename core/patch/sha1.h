#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vexilon {

using Sha1Digest = std::array<std::uint8_t, 20>;

// The SHA-1 of the whole buffer, as dump lists and patchers name a ROM by it. Not for security:
// it only tells files apart.
[[nodiscard]] Sha1Digest sha1Of(std::span<const std::uint8_t> bytes) noexcept;

// Forty lower-case hexadecimal digits, as sha1sum prints them.
[[nodiscard]] std::string sha1Text(const Sha1Digest& digest);

} // namespace vexilon
