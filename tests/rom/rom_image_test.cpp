/*
 * Pins down the bounds rules of RomImage on tiny images whose answers can be worked out by hand.
 * Single bytes outside the image throw, while a word that does not fit comes back as an empty
 * optional, so callers can probe short images without catching anything. Offsets near the top of
 * size_t are included because adding a length to them wraps round to a small number.
 */
#include "core/rom/rom_image.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vexilon {
namespace {

constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();

TEST(RomImage, ReadsBytesAsUnsignedValues) {
    const RomImage image(std::vector<std::uint8_t>{0x00, 0x7F, 0x80, 0xFF});
    EXPECT_EQ(image.size(), 4u);
    // Widening to int makes a failure print a number instead of a character, and 0x80 must come
    // out as 128, not -128.
    EXPECT_EQ(int{image.byteAt(0)}, 0);
    EXPECT_EQ(int{image.byteAt(1)}, 127);
    EXPECT_EQ(int{image.byteAt(2)}, 128);
    EXPECT_EQ(int{image.byteAt(3)}, 255);
    EXPECT_EQ(image.bytes().size(), 4u);
    EXPECT_EQ(image.bytes()[3], 0xFF);
}

TEST(RomImage, ByteAtThrowsOutsideTheImage) {
    const RomImage image(std::vector<std::uint8_t>(5, 0xAB));
    for (const std::size_t offset : {std::size_t{5}, std::size_t{6}, kHuge}) {
        EXPECT_THROW(static_cast<void>(image.byteAt(offset)), std::out_of_range) << offset;
    }
    EXPECT_EQ(image.byteAt(4), 0xAB);
    EXPECT_THROW(static_cast<void>(RomImage({}).byteAt(0)), std::out_of_range);
}

struct WordCase {
    std::size_t offset;
    std::optional<std::uint32_t> word;
};

TEST(RomImage, WordAtIsLittleEndianAndOnlyWhollyInside) {
    const RomImage image(std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF, 0xFF});
    // Offset 3 is the last that fits in seven bytes, as 3 + 4 = 7. For kHuge - 2 the sum wraps to
    // 1, which a plain end check would accept.
    const WordCase cases[] = {
        {0, 0x04030201u},  {1, 0xFF040302u},      {3, 0xFFFFFF04u},
        {4, std::nullopt}, {6, std::nullopt},     {7, std::nullopt},
        {8, std::nullopt}, {kHuge, std::nullopt}, {kHuge - 2, std::nullopt},
    };
    for (const WordCase& c : cases) {
        EXPECT_EQ(image.wordAt(c.offset), c.word) << c.offset;
    }
    // A word of all ones is a real value and must stay distinct from no word.
    EXPECT_EQ(RomImage({0xFF, 0xFF, 0xFF, 0xFF}).wordAt(0), 0xFFFFFFFFu);
}

struct ContainsCase {
    std::size_t offset;
    std::size_t count;
    bool inside;
};

TEST(RomImage, ContainsChecksTheWholeRange) {
    const RomImage image(std::vector<std::uint8_t>(10, 0));
    // An empty range may start at the end, offset 10, but not beyond it. The pair 1 and kHuge sums
    // to 0 after wrapping and must still be outside.
    const ContainsCase cases[] = {
        {0, 1, true},   {9, 1, true},      {10, 1, false},    {0, 10, true},
        {1, 10, false}, {6, 4, true},      {7, 4, false},     {10, 0, true},
        {11, 0, false}, {kHuge, 1, false}, {1, kHuge, false},
    };
    for (const ContainsCase& c : cases) {
        EXPECT_EQ(image.contains(c.offset, c.count), c.inside) << c.offset << " + " << c.count;
    }
}

} // namespace
} // namespace vexilon
