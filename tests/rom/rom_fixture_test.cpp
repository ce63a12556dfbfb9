/*
 * Checks the synthetic ROM images that other tests build on, so that a failure there can be told
 * from a faulty fixture. An image is made for a revision and a size, given a header and that
 * revision's signature, and then edited by offset, by anchor or by seeded scrambling. The results
 * are read back as raw bytes, through detectRevision and from a file on disk.
 */
#include "tests/support/rom_fixture.h"

#include "core/rom/rom_revision.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vexilon {
namespace {

using testing::RomFixture;
using Bytes = std::vector<std::uint8_t>;

// The range must lie inside the vector, as nothing here checks it and iterators past the end are
// undefined behaviour.
Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

struct FixtureCase {
    RomRevision revision;
    // Zero asks for the revision's own extent, so expectedSize differs from it only in those rows.
    std::size_t size;
    std::size_t expectedSize;
    std::size_t signatureOffset;
    Bytes signature;
};

TEST(RomFixture, PlacesTheHeaderAndTheRevisionsSignature) {
    // The size 121913 is the smallest that holds A's signature whole: 121909 + 4.
    const FixtureCase cases[] = {
        {RomRevision::RevisionA, 0, 125807, 121909, {0xB9, 0x35, 0xDC, 0x60}},
        {RomRevision::RevisionB, 0, 125810, 121912, {0xB9, 0x38, 0xDC, 0x60}},
        {RomRevision::RevisionA, 121913, 121913, 121909, {0xB9, 0x35, 0xDC, 0x60}},
        {RomRevision::RevisionB, 130000, 130000, 121912, {0xB9, 0x38, 0xDC, 0x60}},
    };
    for (const FixtureCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << revisionName(c.revision) << ", size " << c.size);
        const RomFixture fixture(c.revision, c.size);
        const Bytes& bytes = fixture.bytes();
        ASSERT_EQ(bytes.size(), c.expectedSize);
        EXPECT_EQ(slice(bytes, 0, 4), (Bytes{'N', 'E', 'S', 0x1A}));
        EXPECT_EQ(slice(bytes, c.signatureOffset, 4), c.signature);
        EXPECT_EQ(detectRevision(fixture.image()), c.revision);
        EXPECT_EQ(fixture.image().size(), c.expectedSize);
    }
}

// A size that cuts the signature keeps the bytes that fit, which is how short images are made.
TEST(RomFixture, ASizeThatCutsTheSignatureKeepsWhatFits) {
    const RomFixture fixture(RomRevision::RevisionA, 121912);
    EXPECT_EQ(slice(fixture.bytes(), 121909, 3), (Bytes{0xB9, 0x35, 0xDC}));
    EXPECT_EQ(detectRevision(fixture.image()), RomRevision::Unrecognised);
    // Eight bytes end long before the signature's offset, and the size asked for is still kept.
    EXPECT_EQ(RomFixture(RomRevision::RevisionB, 8).bytes().size(), 8u);
}

TEST(RomFixture, FillsEverythingElseAndHasNoSignatureWhenUnrecognised) {
    const RomFixture fixture(RomRevision::Unrecognised, 125810, 0x77);
    const Bytes& bytes = fixture.bytes();
    // Seven bytes from 121909 cover both places where a signature could stand, 121909..121912 for
    // A and 121912..121915 for B.
    EXPECT_EQ(slice(bytes, 121909, 7), Bytes(7, 0x77));
    // Offset 16 is the first byte after the 16-byte iNES header.
    EXPECT_EQ(bytes[16], 0x77);
    EXPECT_EQ(bytes.back(), 0x77);
    EXPECT_EQ(detectRevision(fixture.image()), RomRevision::Unrecognised);
    // An unrecognised image has no extent to fall back on, so its size must be given.
    EXPECT_THROW(RomFixture{RomRevision::Unrecognised}, std::invalid_argument);
    EXPECT_THROW(static_cast<void>(fixture.anchors()), std::logic_error);
}

TEST(RomFixture, PutsBytesAtOffsetsAndAnchors) {
    RomFixture fixture(RomRevision::RevisionB);
    // Both setters return the fixture, which allows the chained call.
    fixture.set(100, {1, 2, 3}).setAt(Anchor::hit3, 9, {0xA, 0xB, 0xC});
    const Bytes& bytes = fixture.bytes();
    // The zero on each side shows that the write did not spill over.
    EXPECT_EQ(slice(bytes, 99, 5), (Bytes{0, 1, 2, 3, 0}));
    EXPECT_EQ(fixture.offsetOf(Anchor::hit3, 9), 125798u + 9);
    // 125798 + 9 = 125807, so these three bytes are the last of the 125810 in a B image.
    EXPECT_EQ(slice(bytes, 125807, 3), (Bytes{0xA, 0xB, 0xC}));
    EXPECT_EQ(fixture.anchors().revision, RomRevision::RevisionB);

    // hit3 + 12 is one past the extent.
    EXPECT_THROW(fixture.setAt(Anchor::hit3, 10, {1, 2, 3}), std::out_of_range);
    EXPECT_THROW(fixture.set(125810, {1}), std::out_of_range);
    // Writing nothing at the very end is allowed, since no byte falls outside.
    EXPECT_NO_THROW(fixture.set(125810, {}));
}

TEST(RomFixture, ScramblesOnlyTheRangeAndRepeatsForASeed) {
    RomFixture first(RomRevision::RevisionA, 64);
    RomFixture second(RomRevision::RevisionA, 64);
    first.scramble(20, 30, 7);
    second.scramble(20, 30, 7);
    EXPECT_EQ(first.bytes(), second.bytes());
    // The range is a start and a count: 20 and 30 change offsets 20 to 49, leaving 16 to 19 and 50
    // to 63 at the zero fill.
    EXPECT_EQ(slice(first.bytes(), 16, 4), Bytes(4, 0));
    EXPECT_EQ(slice(first.bytes(), 50, 14), Bytes(14, 0));
    EXPECT_NE(slice(first.bytes(), 20, 30), Bytes(30, 0));
    second.scramble(20, 30, 8);
    EXPECT_NE(first.bytes(), second.bytes());
}

TEST(RomFixture, WritesAndReadsFiles) {
    const testing::TempDir dir;
    RomFixture fixture(RomRevision::RevisionA);
    // Varied bytes make the file comparison sensitive to content, not just to length.
    fixture.scramble(98884, 100);
    fixture.writeTo(dir / "game.nes");
    EXPECT_EQ(testing::readFileBytes(dir / "game.nes"), fixture.bytes());
    EXPECT_THROW(static_cast<void>(testing::readFileBytes(dir / "missing.nes")),
                 std::runtime_error);
}

} // namespace
} // namespace vexilon
