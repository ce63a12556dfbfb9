/*
 * Checks the energy and time table in both revisions through loading, patching and an unedited
 * round trip. A field is three bytes: units, tens, then hundreds. The tested fields start at
 * distance 3 * (field - 208) from energyValues up to 209, and at 3 * (field - 214) from
 * swTimeLimit from 214 on.
 */
#include "core/tables/energy_and_sw_time.h"
#include "tests/tables/table_test_support.h"

#include <gtest/gtest.h>

namespace vexilon::testing {
namespace {

using enum Anchor;
using EnergyAndSwTimeTest = TableTest;

const TableUnderTest& table() {
    return tableUnderTest("energy and SW time");
}

TEST_P(EnergyAndSwTimeTest, LoadsUnitsTensHundredsTriples) {
    // The hundreds byte is a plain count, so {4, 3, 12} is 4 + 30 + 1200 = 1234. The high nibble
    // of the units merges with the tens by bits and is not added: in {0x12, 3, 0} the 1 is already
    // part of 3, which gives 32, not 42.
    const DecodeCase cases[] = {
        {{{energyValues, 0, {5, 2, 1}}}, 208, "125"},
        {{{energyValues, 0, {0, 0, 0}}}, 208, "0"},
        {{{energyValues, 0, {9, 9, 9}}}, 208, "999"},
        {{{energyValues, 0, {4, 3, 12}}}, 208, "1234"},
        {{{energyValues, 0, {9, 9, 255}}}, 208, "25599"},
        {{{energyValues, 0, {0x0C, 0, 0}}}, 208, "12"},
        {{{energyValues, 0, {0x12, 3, 0}}}, 208, "32"},
        {{{energyValues, 0, {0, 10, 0}}}, 208, "100"},
        {{{swTimeLimit, 15, {5, 5, 2}}}, 219, "255"},
    };
    expectDecodes(table(), GetParam(), cases);
}

TEST_P(EnergyAndSwTimeTest, PatchWritesTheWholeCountOfHundreds) {
    // The count of hundreds may use its whole byte, so the top value is 255 * 100 + 99 = 25599,
    // and 30000 is cut to it.
    const EncodeCase cases[] = {
        {208, "1000", {{energyValues, 0, {0, 0, 10}}}, "1000"},
        {208, "1234", {{energyValues, 0, {4, 3, 12}}}, "1234"},
        {208, "25599", {{energyValues, 0, {9, 9, 255}}}, "25599"},
        {208, "30000", {{energyValues, 0, {9, 9, 255}}}, "25599"},
        {209, "-5", {}, "0"},
        {214, "", {}, ""},
        {216, "7", {{swTimeLimit, 6, {7, 0, 0}}}, "7"},
        {219, "255", {{swTimeLimit, 15, {5, 5, 2}}}, "255"},
    };
    expectEncodes(table(), GetParam(), cases);
}

TEST_P(EnergyAndSwTimeTest, UneditedPatchNormalisesOnlyNonDecimalDigits) {
    // Units and tens come back as single digits, with the excess moved up: 12 becomes {2, 1, 0}
    // and ten tens become {0, 0, 1}. A hundreds byte of 200 is in range and stays.
    const RoundTripCase cases[] = {
        {"decimal digits are kept", {}, {}},
        {"a large count of hundreds is kept", {{energyValues, 6, {1, 2, 200}}}, {}},
        {"a units byte past 9 is carried",
         {{energyValues, 0, {0x0C, 0, 0}}},
         {{energyValues, 0, {2, 1, 0}}}},
        {"an overlapping units nibble merges with the tens",
         {{energyValues, 3, {0x12, 3, 0}}},
         {{energyValues, 3, {2, 3, 0}}}},
        {"a tens byte past 9 is carried",
         {{swTimeLimit, 0, {0, 10, 0}}},
         {{swTimeLimit, 0, {0, 0, 1}}}},
    };
    expectRoundTrips(table(), GetParam(), cases);
}

INSTANTIATE_TEST_SUITE_P(BothRevisions, EnergyAndSwTimeTest, ::testing::ValuesIn(kBothRevisions),
                         revisionTestName);

} // namespace
} // namespace vexilon::testing
