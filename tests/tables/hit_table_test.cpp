/*
 * Checks the hit table, fields 220 to 237, which keeps each value as two digit bytes with the tens
 * first. The three anchors hold six pairs each, so field 229 is the fourth pair of hit2, at
 * distance 6. The cases go through the shared expect functions for both ROM revisions.
 */
#include "core/tables/hit_table.h"
#include "tests/tables/table_test_support.h"

#include <gtest/gtest.h>

namespace vexilon::testing {
namespace {

using enum Anchor;
using HitTableTest = TableTest;

const TableUnderTest& table() {
    return tableUnderTest("hit table");
}

TEST_P(HitTableTest, LoadsTensFirstDigitPairs) {
    // The high nibble of a byte counts ten times its low nibble. A units byte of 0x1A thus reads
    // as 10 + 10 = 20, and a tens byte of 0x10 as ten tens, which with units 5 gives 105.
    const DecodeCase cases[] = {
        {{{hit1, 0, {4, 2}}}, 220, "42"},     {{{hit1, 0, {9, 9}}}, 220, "99"},
        {{{hit1, 0, {0, 0}}}, 220, "0"},      {{{hit1, 0, {10, 0}}}, 220, "100"},
        {{{hit1, 0, {0x10, 5}}}, 220, "105"}, {{{hit1, 0, {0, 0x1A}}}, 220, "20"},
        {{{hit2, 6, {1, 2}}}, 229, "12"},     {{{hit3, 10, {3, 7}}}, 237, "37"},
    };
    expectDecodes(table(), GetParam(), cases);
}

TEST_P(HitTableTest, PatchWritesTensThenUnits) {
    const EncodeCase cases[] = {
        {220, "99", {{hit1, 0, {9, 9}}}, "99"},
        {220, "-5", {}, "0"},
        {229, "37", {{hit2, 6, {3, 7}}}, "37"},
        {230, "150", {{hit2, 8, {9, 9}}}, "99"},
        {237, "", {}, ""},
        {232, " 8", {{hit3, 0, {0, 8}}}, " 8"},
    };
    expectEncodes(table(), GetParam(), cases);
}

TEST_P(HitTableTest, UneditedPatchNormalisesOnlyNonDecimalPairs) {
    // A load can yield more than 99, and the encoder then bounds it: 105 comes back as 9, 9. The
    // pair 0, 0x1A reads as 20, which fits, so it keeps its value and becomes 2, 0.
    const RoundTripCase cases[] = {
        {"decimal digits are kept", {}, {}},
        {"a tens byte past 9 is bounded", {{hit1, 0, {10, 0}}}, {{hit1, 0, {9, 9}}}},
        {"a tens nibble overflow is bounded", {{hit2, 4, {0x10, 5}}}, {{hit2, 4, {9, 9}}}},
        {"a units byte past 9 is carried", {{hit3, 2, {0, 0x1A}}}, {{hit3, 2, {2, 0}}}},
    };
    expectRoundTrips(table(), GetParam(), cases);
}

INSTANTIATE_TEST_SUITE_P(BothRevisions, HitTableTest, ::testing::ValuesIn(kBothRevisions),
                         revisionTestName);

} // namespace
} // namespace vexilon::testing
