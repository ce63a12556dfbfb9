/*
 * Recognises a ROM's revision from the signature table and words the reason when none fits.
 * Detection and explanation both read through wordAt, so an image too short for a signature just
 * fails to match it.
 */
#include "core/rom/rom_revision.h"

#include <algorithm>
#include <cstdint>

namespace vexilon {

RomRevision detectRevision(const RomImage& image) noexcept {
    for (const RevisionSignature& signature : kRevisionSignatures) {
        // An empty optional never equals a word, so no size check is needed first.
        if (image.wordAt(signature.offset) == signature.word) {
            return signature.revision;
        }
    }
    return RomRevision::Unrecognised;
}

std::size_t revisionExtent(RomRevision revision) noexcept {
    for (const RevisionSignature& signature : kRevisionSignatures) {
        if (signature.revision == revision) {
            return signature.extent;
        }
    }
    return 0;
}

bool hasInesHeader(std::span<const std::uint8_t> bytes) noexcept {
    constexpr std::array<std::uint8_t, 4> kMagic{'N', 'E', 'S', 0x1A};
    // The size test must come first, as std::equal reads four bytes without knowing where the span
    // ends.
    return bytes.size() >= kInesHeaderSize &&
           std::equal(kMagic.begin(), kMagic.end(), bytes.begin());
}

std::string unrecognisedReason(const RomImage& image) {
    std::size_t smallest = SIZE_MAX;
    for (const RevisionSignature& signature : kRevisionSignatures) {
        // Without the header everything lies 16 bytes sooner: revision A's word would be at 121893
        // instead of 121909.
        if (image.wordAt(signature.offset - kInesHeaderSize) == signature.word) {
            return "a revision " + std::string(revisionName(signature.revision)) +
                   " signature 16 bytes early, a dump without its 16-byte iNES header?";
        }
        // The word takes four bytes, so the smallest size that holds a signature comes to 121909 +
        // 4 = 121913.
        smallest = std::min(smallest, signature.offset + 4);
    }
    // Comes before the header test, so a short file without a header is reported as too small.
    if (image.size() < smallest) {
        return "too small for either revision, " + std::to_string(image.size()) + " bytes";
    }
    if (!hasInesHeader(image.bytes())) {
        return "no iNES header";
    }
    return "an iNES header, but neither revision's signature";
}

std::string_view revisionName(RomRevision revision) noexcept {
    switch (revision) {
    case RomRevision::RevisionA:
        return "A";
    case RomRevision::RevisionB:
        return "B";
    case RomRevision::Unrecognised:
        break;
    }
    return "unrecognised";
}

} // namespace vexilon
