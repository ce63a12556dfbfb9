#pragma once

#include "core/patch/sha1.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vexilon {

// What names a file in dump lists and patchers: its size, CRC-32 and SHA-1.
struct FileDigests {
    std::size_t size;
    std::uint32_t crc32;
    Sha1Digest sha1;
};

// A ROM file named both ways dump lists name one: whole, and past its iNES header.
struct RomIdentity {
    FileDigests whole;
    // Nothing when the file does not begin with an iNES header.
    std::optional<FileDigests> withoutHeader;
};

[[nodiscard]] RomIdentity identifyRom(std::span<const std::uint8_t> bytes) noexcept;

// "125807 bytes, CRC32 505FDCD5, SHA-1 eb3a530a...".
[[nodiscard]] std::string digestsText(const FileDigests& digests);

// Before the digests of the file past its 16-byte iNES header.
inline constexpr std::string_view kWithoutHeader = "without header: ";

} // namespace vexilon
