#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/rom_image.h"
#include "core/rom/rom_revision.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <vector>

namespace vexilon::testing {

// A synthetic ROM: an iNES header, the revision's signature word, and whatever bytes a test puts
// at chosen offsets or anchors. No real game data is ever needed.
class RomFixture {
public:
    // size 0 means the revision's extent; an Unrecognised image gets no signature and needs a size.
    explicit RomFixture(RomRevision revision, std::size_t size = 0, std::uint8_t fill = 0);

    RomFixture& set(std::size_t offset, std::initializer_list<std::uint8_t> bytes);
    RomFixture& set(std::size_t offset, std::span<const std::uint8_t> bytes);
    RomFixture& setAt(Anchor anchor, std::ptrdiff_t distance,
                      std::initializer_list<std::uint8_t> bytes);
    // Fills [offset, offset + count) with pseudo-random bytes that depend only on the seed, so a
    // stray write or a read from the wrong place shows; the range is cut at the end of the image.
    RomFixture& scramble(std::size_t offset, std::size_t count, std::uint32_t seed = 1);

    // The anchors of the fixture's revision; throws for Unrecognised.
    [[nodiscard]] const AnchorSet& anchors() const;
    [[nodiscard]] std::size_t offsetOf(Anchor anchor, std::ptrdiff_t distance = 0) const;

    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const noexcept { return m_bytes; }
    [[nodiscard]] RomImage image() const { return RomImage(m_bytes); }
    void writeTo(const std::filesystem::path& path) const;

private:
    RomRevision m_revision;
    std::vector<std::uint8_t> m_bytes;
};

[[nodiscard]] std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace vexilon::testing
