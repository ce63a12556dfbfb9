/*
 * Builds cartridge images for tests and moves bytes to and from real files. The constructor lays
 * down fill, then the iNES header, then the signature words of the chosen revision; the set and
 * scramble calls change bytes in place and return the fixture, so they can be chained. The image
 * keeps its size throughout.
 */
#include "tests/support/rom_fixture.h"

#include "core/rom/little_endian.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vexilon::testing {
namespace {

// "NES<EOF>", 8 PRG banks of 16 KiB, no CHR: the shape of the game's cartridge.
constexpr std::array<std::uint8_t, 16> kInesHeader{'N', 'E', 'S', 0x1A, 8, 0, 0x10, 0,
                                                   0,   0,   0,   0,    0, 0, 0,    0};

} // namespace

RomFixture::RomFixture(RomRevision revision, std::size_t size, std::uint8_t fill)
    : m_revision(revision) {
    // Size 0 asks for the revision's own extent, and a revision without one needs an explicit
    // size.
    if (size == 0) {
        size = revisionExtent(revision);
        if (size == 0) {
            throw std::invalid_argument("an unrecognised fixture needs a size");
        }
    }
    m_bytes.assign(size, fill);
    // Sizes below 16 are allowed and cut the header short.
    std::copy_n(kInesHeader.begin(), std::min(kInesHeader.size(), size), m_bytes.begin());
    for (const RevisionSignature& signature : kRevisionSignatures) {
        if (signature.revision == revision) {
            const auto word = littleEndian32(signature.word);
            // A signature that runs past the end is cut off too, so a short image may carry part
            // of it or none.
            for (std::size_t i = 0; i < word.size() && signature.offset + i < size; ++i) {
                m_bytes[signature.offset + i] = word[i];
            }
        }
    }
}

RomFixture& RomFixture::set(std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
    return set(offset, std::span(bytes.begin(), bytes.size()));
}

RomFixture& RomFixture::set(std::size_t offset, std::span<const std::uint8_t> bytes) {
    // Subtracting avoids an overflow in offset + size. With 100 bytes, 3 bytes at offset 98 are
    // refused because only 2 remain.
    if (offset > m_bytes.size() || bytes.size() > m_bytes.size() - offset) {
        throw std::out_of_range("fixture write outside the image");
    }
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return *this;
}

RomFixture& RomFixture::setAt(Anchor anchor, std::ptrdiff_t distance,
                              std::initializer_list<std::uint8_t> bytes) {
    return set(offsetOf(anchor, distance), bytes);
}

// Fills a range with bytes that look random but repeat for the same seed. Unlike set, it stops
// quietly at the end of the image.
RomFixture& RomFixture::scramble(std::size_t offset, std::size_t count, std::uint32_t seed) {
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = offset; i < offset + count && i < m_bytes.size(); ++i) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, so bits 16 to 23 are taken. Seed 0
        // starts from state 1 and gives 198 first.
        m_bytes[i] = static_cast<std::uint8_t>(state >> 16);
    }
    return *this;
}

const AnchorSet& RomFixture::anchors() const {
    const AnchorSet* set = anchorSetFor(m_revision);
    if (set == nullptr) {
        throw std::logic_error("an unrecognised fixture has no anchors");
    }
    return *set;
}

std::size_t RomFixture::offsetOf(Anchor anchor, std::ptrdiff_t distance) const {
    // Signed arithmetic lets a distance point before the anchor: anchor 100 with -4 gives 96. A
    // sum below zero wraps to a huge offset, which set refuses.
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(anchors()[anchor]) + distance);
}

void RomFixture::writeTo(const std::filesystem::path& path) const {
    writeFileBytes(path, m_bytes);
}

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // Stream buffer iterators take every byte, whitespace included.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Also catches a failed open, as writing to a failed stream leaves it failed.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace vexilon::testing
