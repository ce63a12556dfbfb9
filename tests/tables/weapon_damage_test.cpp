/*
 * Checks for both ROM revisions that weapon and lightning damage bytes become the right field
 * texts and are written back to the right places. Cases pair bytes placed relative to an anchor
 * with a field number and its text, and shared helpers do the decoding, encoding and comparing.
 */
#include "core/tables/weapon_damage.h"
#include "tests/tables/table_test_support.h"

#include <gtest/gtest.h>

namespace vexilon::testing {
namespace {

using enum Anchor;
using WeaponDamageTest = TableTest;

const TableUnderTest& table() {
    return tableUnderTest("weapon damage");
}

// Within the weapon block, field 58 + 6 * row + column reads offset 8 * row + column. Offset 101
// is row 12, column 5, so it belongs to field 58 + 72 + 5 = 135.
TEST_P(WeaponDamageTest, LoadsEveryRowFromItsOwnBlock) {
    const DecodeCase cases[] = {
        {{{weaponDamage, 0, {0}}}, 58, "0"},
        {{{weaponDamage, 5, {255}}}, 63, "255"},
        // Records are 8 bytes apart: row 1 starts after the two gap bytes of row 0.
        {{{weaponDamage, 6, {1, 2}}, {weaponDamage, 8, {17}}}, 64, "17"},
        {{{weaponDamage, 101, {200}}}, 135, "200"},
        {{{lightningDamage, 0, {33}}}, 136, "33"},
        {{{lightningDamage, 5, {34}}}, 141, "34"},
        {{{lightningBossDamage, 0, {35}}}, 142, "35"},
        // The boss block ends right before the weapon block.
        {{{weaponDamage, -1, {99}}}, 147, "99"},
    };
    expectDecodes(table(), GetParam(), cases);
}

// Out-of-range values are bounded and their text rewritten, as "300" to "255", while "$ff" and
// "12x" keep the text as typed.
TEST_P(WeaponDamageTest, PatchWritesValuesAndZeroesTheGaps) {
    const EncodeCase cases[] = {
        {58, "", {}, ""},
        {58, "300", {{weaponDamage, 0, {0xFF}}}, "255"},
        {64, "256", {{weaponDamage, 8, {0xFF}}}, "255"},
        {135, "-5", {}, "0"},
        // The gap bytes after field 63 are written as 0, never with its value.
        {63, "77", {{weaponDamage, 5, {77, 0, 0}}}, "77"},
        {130, "9", {{weaponDamage, 96, {9}}}, "9"},
        {136, "$ff", {{lightningDamage, 0, {0xFF}}}, "$ff"},
        {147, "12x", {{weaponDamage, -1, {12}}}, "12x"},
    };
    expectEncodes(table(), GetParam(), cases);
}

TEST_P(WeaponDamageTest, UneditedPatchChangesOnlyTheGapBytes) {
    std::vector<PlacedBytes> gaps;
    // Twelve gaps separate thirteen rows: the last begins at 8 * 11 + 6 = 94, and row 12 starts at
    // 96.
    for (int row = 0; row < 12; ++row) {
        gaps.push_back({weaponDamage, 8 * row + 6, {0, 0}});
    }
    const RoundTripCase cases[] = {
        {"every byte value keeps its place", {}, gaps},
        {"0 and 255 are kept",
         {{weaponDamage, 0, {0, 255}}, {lightningBossDamage, 0, {255, 0}}},
         gaps},
    };
    expectRoundTrips(table(), GetParam(), cases);
}

INSTANTIATE_TEST_SUITE_P(BothRevisions, WeaponDamageTest, ::testing::ValuesIn(kBothRevisions),
                         revisionTestName);

} // namespace
} // namespace vexilon::testing
