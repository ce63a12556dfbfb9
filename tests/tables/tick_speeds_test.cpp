/*
 * Checks the two tick speed fields, each of which is one value stored at several places in the
 * ROM. Field 279 has four sites and field 280 has two. A load takes the first site and a patch
 * writes the value to all of them, so patching without an edit makes differing sites agree. The
 * helpers build the full set of sites for one byte value, and the cases run on both ROM revisions.
 */
#include "core/tables/tick_speeds.h"
#include "tests/tables/table_test_support.h"

#include <gtest/gtest.h>

namespace vexilon::testing {
namespace {

using enum Anchor;
using TickSpeedsTest = TableTest;

const TableUnderTest& table() {
    return tableUnderTest("tick speeds");
}

std::vector<PlacedBytes> energySites(std::uint8_t byte) {
    return {{energyTick0, 0, {byte}},
            {energyTick1, 0, {byte}},
            {energyTick2, 0, {byte}},
            {energyTick3, 0, {byte}}};
}

std::vector<PlacedBytes> specialSites(std::uint8_t byte) {
    return {{specialTick0, 0, {byte}}, {specialTick1, 0, {byte}}};
}

TEST_P(TickSpeedsTest, LoadsTheFirstSiteOnly) {
    // Each site holds a different number, so a wrong source is visible in the text: reading
    // energyTick2, for example, would give "2" instead of "42".
    const std::vector<PlacedBytes> differing{
        {energyTick0, 0, {42}}, {energyTick1, 0, {1}},  {energyTick2, 0, {2}},
        {energyTick3, 0, {3}},  {specialTick0, 0, {7}}, {specialTick1, 0, {8}},
    };
    const DecodeCase cases[] = {
        {differing, 279, "42"},
        {differing, 280, "7"},
        {energySites(255), 279, "255"},
        {specialSites(0), 280, "0"},
    };
    expectDecodes(table(), GetParam(), cases);
}

TEST_P(TickSpeedsTest, PatchWritesEverySite) {
    // "300" is bounded to 255 and its text rewritten, while "$2C" is read as hex 44 and kept as
    // typed. The sites of the other field are expected as zeros, because its text stays "0".
    const EncodeCase cases[] = {
        {279, "300", energySites(0xFF), "255"},
        {279, "$2C", energySites(0x2C), "$2C"},
        {279, "", {}, ""},
        {280, "17", specialSites(17), "17"},
        {280, "-1", {}, "0"},
    };
    expectEncodes(table(), GetParam(), cases);
}

TEST_P(TickSpeedsTest, UneditedPatchCopiesTheFirstSiteToTheOthers) {
    // In the first case 9 and 5 spread from the first sites, which are not listed as rewritten
    // because they keep their bytes. In the second case the copies already match, so the buffer
    // must come out unchanged even though every site is written.
    const RoundTripCase cases[] = {
        {"sites that differ",
         {{energyTick0, 0, {9}},
          {energyTick1, 0, {1}},
          {energyTick2, 0, {2}},
          {energyTick3, 0, {3}},
          {specialTick0, 0, {5}},
          {specialTick1, 0, {6}}},
         {{energyTick1, 0, {9}},
          {energyTick2, 0, {9}},
          {energyTick3, 0, {9}},
          {specialTick1, 0, {5}}}},
        {"sites that agree",
         {{energyTick0, 0, {200}},
          {energyTick1, 0, {200}},
          {energyTick2, 0, {200}},
          {energyTick3, 0, {200}},
          {specialTick0, 0, {0}},
          {specialTick1, 0, {0}}},
         {}},
    };
    expectRoundTrips(table(), GetParam(), cases);
}

INSTANTIATE_TEST_SUITE_P(BothRevisions, TickSpeedsTest, ::testing::ValuesIn(kBothRevisions),
                         revisionTestName);

} // namespace
} // namespace vexilon::testing
