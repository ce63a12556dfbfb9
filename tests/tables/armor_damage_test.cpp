/*
 * Checks the armor table in both revisions with lists of cases for loading, patching and an
 * unedited round trip. A cell is one byte of two packed digits, and field 148 + n lives at
 * distance n from the armorDamage anchor. Some cells, 48 and 54 among them, stand for 100 more
 * than their digits, which shifts both the loaded value and the range a patch is held to.
 */
#include "core/tables/armor_damage.h"
#include "tests/tables/table_test_support.h"

#include <gtest/gtest.h>

namespace vexilon::testing {
namespace {

using enum Anchor;
using ArmorDamageTest = TableTest;

const TableUnderTest& table() {
    return tableUnderTest("armor damage");
}

TEST_P(ArmorDamageTest, LoadsPackedDigitsWithTheImpliedHundred) {
    // A byte gives ten times its high nibble plus its low one, even when a nibble passes 9: 0x3C
    // is 30 + 12 = 42 and 0xFF is 150 + 15 = 165, or 265 with the hundred.
    const DecodeCase cases[] = {
        {{{armorDamage, 0, {0x45}}}, 148, "45"},
        {{{armorDamage, 48, {0x45}}}, 196, "145"},
        {{{armorDamage, 54, {0x00}}}, 202, "100"},
        {{{armorDamage, 57, {0x12}}}, 205, "112"},
        // The cells right after the base-100 ones are plain two-digit cells again.
        {{{armorDamage, 50, {0x12}}}, 198, "12"},
        {{{armorDamage, 58, {0x12}}}, 206, "12"},
        {{{armorDamage, 59, {0x05}}}, 207, "5"},
        {{{armorDamage, 0, {0x3C}}}, 148, "42"},
        {{{armorDamage, 0, {0xFF}}}, 148, "165"},
        {{{armorDamage, 48, {0xFF}}}, 196, "265"},
    };
    expectDecodes(table(), GetParam(), cases);
}

TEST_P(ArmorDamageTest, PatchBoundsEachCellByItsRange) {
    // Plain cells are held to 0-99 and the others to 100-199, so 250 becomes 199 and is stored as
    // 0x99. A blank text stays blank in field 148 but turns into 100 in field 197.
    const EncodeCase cases[] = {
        {148, "", {}, ""},
        {150, "150", {{armorDamage, 2, {0x99}}}, "99"},
        {160, "-5", {}, "0"},
        {196, "50", {}, "100"},
        {196, "250", {{armorDamage, 48, {0x99}}}, "199"},
        {196, "150", {{armorDamage, 48, {0x50}}}, "150"},
        {196, "199", {{armorDamage, 48, {0x99}}}, "199"},
        {197, "", {}, "100"},
        {201, "100", {{armorDamage, 53, {0x99}}}, "99"},
        {205, "142", {{armorDamage, 57, {0x42}}}, "142"},
        {206, "100", {{armorDamage, 58, {0x99}}}, "99"},
        // The second of the three rows labelled alike has bytes of its own.
        {186, "7", {{armorDamage, 38, {0x07}}}, "7"},
    };
    expectEncodes(table(), GetParam(), cases);
}

TEST_P(ArmorDamageTest, UneditedPatchNormalisesOnlyNonDecimalBytes) {
    // The second list is what the patch leaves, empty meaning unchanged. 0xFF is cut from 165 to
    // 99, or from 265 to 199, and ends as 0x99 both times.
    const RoundTripCase cases[] = {
        {"packed decimal digits are kept", {}, {}},
        {"the implied hundred is kept", {{armorDamage, 48, {0x45}}, {armorDamage, 54, {0x00}}}, {}},
        {"a nibble above 9 is carried", {{armorDamage, 0, {0x3C}}}, {{armorDamage, 0, {0x42}}}},
        {"values past the range are bounded",
         {{armorDamage, 0, {0xFF}}, {armorDamage, 48, {0xFF}}},
         {{armorDamage, 0, {0x99}}, {armorDamage, 48, {0x99}}}},
    };
    expectRoundTrips(table(), GetParam(), cases);
}

INSTANTIATE_TEST_SUITE_P(BothRevisions, ArmorDamageTest, ::testing::ValuesIn(kBothRevisions),
                         revisionTestName);

} // namespace
} // namespace vexilon::testing
