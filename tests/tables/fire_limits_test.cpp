/*
 * Checks the fire limits table, fields 238 to 270, where each field is one plain byte. The cases
 * name a field, its anchor and distance, and the shared expect functions run the decoder or
 * encoder on both ROM revisions. The fields lie in three columns of eleven: one in the maxBullets
 * block and two back to back in the autofire block.
 */
#include "core/tables/fire_limits.h"
#include "tests/tables/table_test_support.h"

#include <gtest/gtest.h>

namespace vexilon::testing {
namespace {

using enum Anchor;
using FireLimitsTest = TableTest;

const TableUnderTest& table() {
    return tableUnderTest("fire limits");
}

TEST_P(FireLimitsTest, LoadsEachColumnFromItsBlock) {
    const DecodeCase cases[] = {
        {{{maxBullets, 0, {0}}}, 238, "0"},
        {{{maxBullets, 10, {255}}}, 248, "255"},
        {{{autofire, 0, {4}}}, 249, "4"},
        {{{autofire, 10, {5}}}, 259, "5"},
        // The speeds follow all eleven maxima rather than interleaving by row.
        {{{autofire, 11, {9}}}, 260, "9"},
        {{{autofire, 21, {200}}}, 270, "200"},
    };
    expectDecodes(table(), GetParam(), cases);
}

TEST_P(FireLimitsTest, PatchWritesEveryFieldAtItsOwnByte) {
    // An empty byte list means that the whole table is expected as zeros. Input over the limit or
    // below zero is rewritten in the store, as "256" to "255", while "7 apples" stores its leading
    // 7 and "%11" its binary value 3 with the text kept.
    const EncodeCase cases[] = {
        {238, "", {}, ""},
        {238, "256", {{maxBullets, 0, {0xFF}}}, "255"},
        {248, "-5", {}, "0"},
        {259, "7 apples", {{autofire, 10, {7}}}, "7 apples"},
        {260, "42", {{autofire, 11, {42}}}, "42"},
        {270, "%11", {{autofire, 21, {3}}}, "%11"},
    };
    expectEncodes(table(), GetParam(), cases);
}

TEST_P(FireLimitsTest, UneditedPatchChangesNothing) {
    const RoundTripCase cases[] = {
        {"every byte value keeps its place", {}, {}},
        {"0 and 255 are kept", {{maxBullets, 0, {0, 255}}, {autofire, 10, {255, 0}}}, {}},
    };
    expectRoundTrips(table(), GetParam(), cases);
}

INSTANTIATE_TEST_SUITE_P(BothRevisions, FireLimitsTest, ::testing::ValuesIn(kBothRevisions),
                         revisionTestName);

} // namespace
} // namespace vexilon::testing
