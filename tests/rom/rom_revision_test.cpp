/*
 * Checks how ROM images are told apart by revision, with synthetic bytes in place of a real ROM.
 * Each table row gives a size and some placements; imageOf builds the image from them and the test
 * compares the detected revision with the row's. The two signature words overlap in one byte, so
 * many rows probe that byte or the end of the image. The later tests cover the reason given for an
 * unrecognised image, and each revision's extent and name.
 */
#include "core/rom/rom_revision.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vexilon {
namespace {

// A's word covers 121909 to 121912 and B's 121912 to 121915. The shared byte must be 0x60 for A
// but 0xB9 for B, so no image holds both words whole. A therefore needs at least 121913 bytes and
// B 121916.
constexpr std::size_t kWordA = 121909;
constexpr std::size_t kWordB = 121912;
const std::vector<std::uint8_t> kBytesA{0xB9, 0x35, 0xDC, 0x60};
const std::vector<std::uint8_t> kBytesB{0xB9, 0x38, 0xDC, 0x60};

struct Placement {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
};

struct DetectCase {
    const char* name;
    std::size_t size;
    std::vector<Placement> placements;
    RomRevision revision;
};

// A zero-filled image of the given size with the bytes placed that fit inside it.
RomImage imageOf(std::size_t size, const std::vector<Placement>& placements) {
    std::vector<std::uint8_t> bytes(size, 0);
    // Placements are applied in order and a later one overwrites an earlier one: B's word and then
    // A's leaves 0x60 at 121912.
    for (const Placement& p : placements) {
        for (std::size_t i = 0; i < p.bytes.size(); ++i) {
            // Tested for each byte, so a word crossing the end is cut, not dropped: at size 121912
            // A's word keeps its first three bytes.
            if (p.offset + i < size) {
                bytes[p.offset + i] = p.bytes[i];
            }
        }
    }
    return RomImage(std::move(bytes));
}

// At sizes 121913 to 121915 A's word is whole while B's place runs past the end, so A must be
// recognised without room for B's word.
TEST(DetectRevision, ReadsOnlyWordsThatLieWhollyInsideTheImage) {
    const DetectCase cases[] = {
        {"empty image", 0, {}, RomRevision::Unrecognised},
        {"one byte", 1, {}, RomRevision::Unrecognised},
        {"A word cut by the end", 121912, {{kWordA, kBytesA}}, RomRevision::Unrecognised},
        {"A word ending at the end", 121913, {{kWordA, kBytesA}}, RomRevision::RevisionA},
        {"A word, one byte after it", 121914, {{kWordA, kBytesA}}, RomRevision::RevisionA},
        {"A word, two bytes after it", 121915, {{kWordA, kBytesA}}, RomRevision::RevisionA},
        {"A word, three bytes after it", 121916, {{kWordA, kBytesA}}, RomRevision::RevisionA},
        {"A word in an image of A's extent", 125807, {{kWordA, kBytesA}}, RomRevision::RevisionA},
        {"B word cut by one byte", 121915, {{kWordB, kBytesB}}, RomRevision::Unrecognised},
        {"B word cut by three bytes", 121913, {{kWordB, kBytesB}}, RomRevision::Unrecognised},
        {"B word ending at the end", 121916, {{kWordB, kBytesB}}, RomRevision::RevisionB},
        {"B word, one byte after it", 121917, {{kWordB, kBytesB}}, RomRevision::RevisionB},
        {"B word in an image of B's extent", 125810, {{kWordB, kBytesB}}, RomRevision::RevisionB},
        {"zero bytes at both places", 125810, {}, RomRevision::Unrecognised},
    };
    for (const DetectCase& c : cases) {
        EXPECT_EQ(detectRevision(imageOf(c.size, c.placements)), c.revision) << c.name;
    }
}

// Every image here has room for both words, so the answers rest on the bytes alone and not on the
// size.
TEST(DetectRevision, WordsSharingTheByteAt121912) {
    const DetectCase cases[] = {
        // A's word wins over the rest of B's word that follows it.
        {"A word then the tail of B's",
         121916,
         {{kWordA, kBytesA}, {kWordB + 1, {0x38, 0xDC, 0x60}}},
         RomRevision::RevisionA},
        // A B image overwritten with A's word is no longer B.
        {"B word overwritten by A's",
         121916,
         {{kWordB, kBytesB}, {kWordA, kBytesA}},
         RomRevision::RevisionA},
        // The first three bytes of A's word before B's word do not make A.
        {"head of A's word then B's word",
         121916,
         {{kWordA, {0xB9, 0x35, 0xDC}}, {kWordB, kBytesB}},
         RomRevision::RevisionB},
        {"B word at A's place", 121916, {{kWordA, kBytesB}}, RomRevision::Unrecognised},
        {"A word at B's place", 121916, {{kWordB, kBytesA}}, RomRevision::Unrecognised},
        {"A word one byte late", 121917, {{kWordA + 1, kBytesA}}, RomRevision::Unrecognised},
        {"B word one byte early", 121917, {{kWordB - 1, kBytesB}}, RomRevision::Unrecognised},
    };
    for (const DetectCase& c : cases) {
        EXPECT_EQ(detectRevision(imageOf(c.size, c.placements)), c.revision) << c.name;
    }
}

// Flips the lowest bit, the highest bit and then all bits of each byte in turn, 24 images in all.
// A's second byte, 0x35, becomes 0x34, 0xB5 and 0xCA.
TEST(DetectRevision, AnySingleChangedSignatureByteIsUnrecognised) {
    struct Signature {
        RomRevision revision;
        std::size_t offset;
        const std::vector<std::uint8_t>& bytes;
    };
    const Signature signatures[] = {
        {RomRevision::RevisionA, kWordA, kBytesA},
        {RomRevision::RevisionB, kWordB, kBytesB},
    };
    for (const Signature& s : signatures) {
        // The unchanged word must be recognised first; otherwise the loop below could pass merely
        // because the word was put at a wrong place.
        ASSERT_EQ(detectRevision(imageOf(125810, {{s.offset, s.bytes}})), s.revision);
        for (std::size_t i = 0; i < s.bytes.size(); ++i) {
            for (const std::uint8_t change : std::to_array<std::uint8_t>({0x01, 0x80, 0xFF})) {
                std::vector<std::uint8_t> changed = s.bytes;
                changed[i] = static_cast<std::uint8_t>(changed[i] ^ change);
                EXPECT_EQ(detectRevision(imageOf(125810, {{s.offset, changed}})),
                          RomRevision::Unrecognised)
                    << revisionName(s.revision) << ", byte " << i << " xor " << int{change};
            }
        }
    }
}

// The smallest image that holds revision A's signature is no longer too small; a header alone
// does not make it a ROM; a signature 16 bytes early is a dump without its header.
TEST(UnrecognisedReason, TellsWhyAnImageIsOfNeitherRevision) {
    const Placement header{0, {'N', 'E', 'S', 0x1A}};
    // This image has a header, yet the answer names only its size: the size takes precedence.
    EXPECT_EQ(unrecognisedReason(imageOf(kWordA + 3, {header})),
              "too small for either revision, 121912 bytes");
    EXPECT_EQ(unrecognisedReason(imageOf(kWordA + 4, {header})),
              "an iNES header, but neither revision's signature");
    EXPECT_EQ(unrecognisedReason(imageOf(kWordA + 4, {})), "no iNES header");
    EXPECT_EQ(unrecognisedReason(imageOf(125810, {{kWordA - 16, kBytesA}})),
              "a revision A signature 16 bytes early, a dump without its 16-byte iNES header?");
    // With a header present as well, the early signature still outranks the header-only answer.
    EXPECT_EQ(unrecognisedReason(imageOf(125810, {header, {kWordB - 16, kBytesB}})),
              "a revision B signature 16 bytes early, a dump without its 16-byte iNES header?");
}

TEST(RevisionExtent, CoversTheHighestTableByteOfEachRevision) {
    EXPECT_EQ(revisionExtent(RomRevision::RevisionA), 125807u);
    EXPECT_EQ(revisionExtent(RomRevision::RevisionB), 125810u);
    EXPECT_EQ(revisionExtent(RomRevision::Unrecognised), 0u);
}

TEST(RevisionName, NamesEachRevision) {
    EXPECT_EQ(revisionName(RomRevision::RevisionA), "A");
    EXPECT_EQ(revisionName(RomRevision::RevisionB), "B");
    EXPECT_EQ(revisionName(RomRevision::Unrecognised), "unrecognised");
}

} // namespace
} // namespace vexilon
