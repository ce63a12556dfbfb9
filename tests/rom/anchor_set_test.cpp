/*
 * Pins the table of ROM offsets for both revisions against a second, hand-written copy in kRows.
 * The tests compare the sets with those rows, check that anchorSetFor hands out the right set, and
 * then tie the offsets to independent facts: the revision's extent and the signature instruction
 * that addresses the weapon damage table. An anchor added to the core needs a row here as well, or
 * the file stops compiling.
 */
#include "core/rom/anchor_set.h"

#include "core/rom/rom_revision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>

namespace vexilon {
namespace {

// One anchor with its expected offset in either revision; the name serves only the failure
// messages.
struct AnchorRow {
    Anchor anchor;
    const char* name;
    std::uint32_t revisionA;
    std::uint32_t revisionB;
};

// Every site that a table reads or writes, with its offset in each revision, header included.
constexpr AnchorRow kRows[] = {
    {Anchor::weaponDamage, "weaponDamage", 0x1DC45, 0x1DC48},
    {Anchor::lightningDamage, "lightningDamage", 0x1B52D, 0x1B414},
    {Anchor::lightningBossDamage, "lightningBossDamage", 0x1DC3F, 0x1DC42},
    {Anchor::armorDamage, "armorDamage", 0x18244, 0x18286},
    {Anchor::energyValues, "energyValues", 0x1AD54, 0x1ABEF},
    {Anchor::swTimeLimit, "swTimeLimit", 0x1ADCE, 0x1AC69},
    {Anchor::hit1, "hit1", 0x1DB75, 0x1DB78},
    {Anchor::hit2, "hit2", 0x1EA26, 0x1EA29},
    {Anchor::hit3, "hit3", 0x1EB63, 0x1EB66},
    {Anchor::maxBullets, "maxBullets", 0x19B53, 0x199EA},
    {Anchor::autofire, "autofire", 0x19ED7, 0x19D6E},
    {Anchor::enemyStats, "enemyStats", 0x1AD02, 0x1AB9D},
    {Anchor::enemyTimers, "enemyTimers", 0x187A4, 0x187E3},
    {Anchor::lightningEnergyUnits, "lightningEnergyUnits", 0x1B49E, 0x1B385},
    {Anchor::lightningEnergyCode, "lightningEnergyCode", 0x1B47E, 0x1B365},
    {Anchor::energyTick0, "energyTick0", 0x1B29D, 0x1B184},
    {Anchor::energyTick1, "energyTick1", 0x1ACFB, 0x1AB96},
    {Anchor::energyTick2, "energyTick2", 0x1AD21, 0x1ABBC},
    {Anchor::energyTick3, "energyTick3", 0x1B31B, 0x1B202},
    {Anchor::specialTick0, "specialTick0", 0x1B326, 0x1B20D},
    {Anchor::specialTick1, "specialTick1", 0x1AD9B, 0x1AC36},
};
// Catches a missing row, but not one entered twice in place of another; the count of distinct
// offsets further down catches that.
static_assert(std::size(kRows) == kAnchorCount);

TEST(AnchorSet, HoldsEveryOffsetOfBothRevisions) {
    for (const AnchorRow& row : kRows) {
        EXPECT_EQ(kAnchorsRevisionA[row.anchor], row.revisionA) << row.name;
        EXPECT_EQ(kAnchorsRevisionB[row.anchor], row.revisionB) << row.name;
        // No anchor keeps its place between the revisions, so reading through the wrong set misses
        // every site.
        EXPECT_NE(row.revisionA, row.revisionB) << row.name;
    }
    // Spot checks in decimal.
    EXPECT_EQ(kAnchorsRevisionA[Anchor::weaponDamage], 121925u);
    EXPECT_EQ(kAnchorsRevisionB[Anchor::armorDamage], 98950u);
    EXPECT_EQ(kAnchorsRevisionA[Anchor::hit3], 125795u);
    EXPECT_EQ(kAnchorsRevisionB[Anchor::specialTick1], 109622u);
}

// Compares addresses, not contents: the function must return the shared constants themselves. An
// unrecognised revision gives a null pointer, so callers have to test the result before using it.
TEST(AnchorSet, SelectsTheSetOfARecognisedRevision) {
    ASSERT_EQ(anchorSetFor(RomRevision::RevisionA), &kAnchorsRevisionA);
    ASSERT_EQ(anchorSetFor(RomRevision::RevisionB), &kAnchorsRevisionB);
    EXPECT_EQ(anchorSetFor(RomRevision::Unrecognised), nullptr);
    EXPECT_EQ(kAnchorsRevisionA.revision, RomRevision::RevisionA);
    EXPECT_EQ(kAnchorsRevisionB.revision, RomRevision::RevisionB);
}

// armorDamage is the lowest table byte and hit3 + 11 the highest, so every anchor lies between
// them, and no two anchors of a revision share an offset.
TEST(AnchorSet, EveryAnchorLiesInsideTheRevisionsExtent) {
    for (const AnchorSet* set : {&kAnchorsRevisionA, &kAnchorsRevisionB}) {
        SCOPED_TRACE(revisionName(set->revision));
        const std::size_t extent = revisionExtent(set->revision);
        const std::uint32_t lowest = (*set)[Anchor::armorDamage];
        // Ties the extent to the table: for revision A, 125795 + 11 = 125806 must be the last
        // byte, which makes the extent 125807.
        EXPECT_EQ((*set)[Anchor::hit3] + 11u, extent - 1);
        std::set<std::uint32_t> distinct;
        for (const AnchorRow& row : kRows) {
            const std::uint32_t offset = (*set)[row.anchor];
            EXPECT_GE(offset, lowest) << row.name;
            EXPECT_LT(offset, extent) << row.name;
            distinct.insert(offset);
        }
        // Two anchors on one offset, or a repeated row, would leave the set smaller than the
        // count.
        EXPECT_EQ(distinct.size(), kAnchorCount);
    }
}

// Each signature is the instruction that reads the weapon damage table, 16 bytes before it; its
// address less $C000 is the table's offset in the program bank at 114704.
TEST(AnchorSet, WeaponDamageFollowsTheSignatureThatReadsIt) {
    struct Case {
        const AnchorSet& set;
        std::uint32_t address;
    };
    for (const Case& c : {Case{kAnchorsRevisionA, 0xDC35}, Case{kAnchorsRevisionB, 0xDC38}}) {
        // The result is dereferenced at once, so kRevisionSignatures must have an entry for both
        // revisions.
        const auto& signature =
            *std::find_if(kRevisionSignatures.begin(), kRevisionSignatures.end(),
                          [&](const RevisionSignature& s) { return s.revision == c.set.revision; });
        EXPECT_EQ(c.set[Anchor::weaponDamage], signature.offset + 16);
        // For revision A, 0xDC35 - 0xC000 = 7221, and 7221 + 114704 = 121925 = 0x1DC45, the offset
        // in kRows.
        EXPECT_EQ(c.set[Anchor::weaponDamage], c.address - 0xC000 + 114704);
        // The word is stored low byte first: its lowest byte is the opcode and the next two are
        // the address, so shifting by 8 and masking leaves the address.
        EXPECT_EQ((signature.word >> 8) & 0xFFFF, c.address);
    }
}

} // namespace
} // namespace vexilon
