#pragma once

#include "core/rom/rom_image.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vexilon {

enum class RomRevision { RevisionA, RevisionB, Unrecognised };

// Each revision is told by one little-endian word: the game's own "LDA abs,Y; RTS" that reads the
// weapon damage table, 16 bytes before that table.
struct RevisionSignature {
    RomRevision revision;
    std::size_t offset;
    std::uint32_t word;
    // Over all tables of the revision, one past the highest byte read or written.
    std::size_t extent;
};

inline constexpr std::array<RevisionSignature, 2> kRevisionSignatures{{
    {RomRevision::RevisionA, 121909, 0x60DC35B9, 125807},
    {RomRevision::RevisionB, 121912, 0x60DC38B9, 125810},
}};

// Revision A is tested first; the two words share the byte at 121912, so no image matches both.
[[nodiscard]] RomRevision detectRevision(const RomImage& image) noexcept;

// The least image size that holds every table of the revision; 0 for Unrecognised.
[[nodiscard]] std::size_t revisionExtent(RomRevision revision) noexcept;

// Every iNES file begins with "NES" and the end-of-file mark, and its header is this long.
inline constexpr std::size_t kInesHeaderSize = 16;
[[nodiscard]] bool hasInesHeader(std::span<const std::uint8_t> bytes) noexcept;

// Why an image of neither revision is none, in the user's words: a revision's signature 16 bytes
// early ("a dump without its 16-byte iNES header?"), too small to hold a signature, no iNES
// header, or a header but neither signature.
[[nodiscard]] std::string unrecognisedReason(const RomImage& image);

// "A" or "B", as the command-line tool and documents name the revisions; "unrecognised" otherwise.
[[nodiscard]] std::string_view revisionName(RomRevision revision) noexcept;

} // namespace vexilon
