/*
 * Checks the enemy table in both revisions, using case lists for loading, patching and an unedited
 * round trip. The table holds two formats: the enemyStats fields are pairs of bytes, units before
 * tens, with tested field 271 + n at distance 2n, while an enemyTimers field is one byte of two
 * packed digits.
 */
#include "core/tables/enemy_stats.h"
#include "tests/tables/table_test_support.h"

#include <gtest/gtest.h>

namespace vexilon::testing {
namespace {

using enum Anchor;
using EnemyStatsTest = TableTest;

const TableUnderTest& table() {
    return tableUnderTest("enemy stats");
}

TEST_P(EnemyStatsTest, LoadsUnitsFirstPairsAndPackedTimers) {
    // The high nibble of a units byte counts as tens, so {0x1F, 0} is 10 + 15 = 25. A tens byte of
    // 10 loads as 100, more than a patch accepts.
    const DecodeCase cases[] = {
        {{{enemyStats, 0, {7, 3}}}, 271, "37"},   {{{enemyStats, 0, {0x1F, 0}}}, 271, "25"},
        {{{enemyStats, 0, {0, 10}}}, 271, "100"}, {{{enemyStats, 4, {2, 1}}}, 273, "12"},
        {{{enemyStats, 8, {9, 9}}}, 275, "99"},   {{{enemyTimers, 0, {0x37}}}, 276, "37"},
        {{{enemyTimers, 0, {0x1F}}}, 276, "25"},  {{{enemyTimers, 0, {0xFF}}}, 276, "165"},
        {{{enemyTimers, 1, {0x05}}}, 277, "5"},
    };
    expectDecodes(table(), GetParam(), cases);
}

TEST_P(EnemyStatsTest, PatchWritesUnitsThenTens) {
    // A negative number becomes 0 and 100 becomes 99, the largest value two digits hold; a blank
    // stays blank.
    const EncodeCase cases[] = {
        {271, "-5", {}, "0"},
        {271, "37", {{enemyStats, 0, {7, 3}}}, "37"},
        // Field 273 stands in the last screen column but its bytes are the third pair.
        {273, "37", {{enemyStats, 4, {7, 3}}}, "37"},
        {273, "", {}, ""},
        {275, "100", {{enemyStats, 8, {9, 9}}}, "99"},
        {276, "42", {{enemyTimers, 0, {0x42}}}, "42"},
        {277, "150", {{enemyTimers, 1, {0x99}}}, "99"},
    };
    expectEncodes(table(), GetParam(), cases);
}

TEST_P(EnemyStatsTest, UneditedPatchNormalisesOnlyNonDecimalDigits) {
    // A loaded 25 is written back as {5, 2} in a pair but as 0x25 in a timer; a loaded 100 or 165
    // is cut to 99 first.
    const RoundTripCase cases[] = {
        {"decimal digits are kept", {}, {}},
        {"a units byte past 9 is carried", {{enemyStats, 0, {0x1F, 0}}}, {{enemyStats, 0, {5, 2}}}},
        {"a tens byte past 9 is bounded", {{enemyStats, 2, {0, 10}}}, {{enemyStats, 2, {9, 9}}}},
        {"a timer past 99 is bounded", {{enemyTimers, 0, {0xFF}}}, {{enemyTimers, 0, {0x99}}}},
        {"a timer nibble past 9 is carried",
         {{enemyTimers, 1, {0x1F}}},
         {{enemyTimers, 1, {0x25}}}},
    };
    expectRoundTrips(table(), GetParam(), cases);
}

INSTANTIATE_TEST_SUITE_P(BothRevisions, EnemyStatsTest, ::testing::ValuesIn(kBothRevisions),
                         revisionTestName);

} // namespace
} // namespace vexilon::testing
