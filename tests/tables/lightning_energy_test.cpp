/*
 * Checks field 278, whose value lives both in separate digit bytes and in ten bytes of 6502 code
 * that the encoder regenerates. A load uses the units and tens digits; a patch writes those, a
 * zero hundreds digit and one of two code forms. The helpers build the expected bytes, and the
 * shared expect functions compare them on both ROM revisions.
 */
#include "core/tables/lightning_energy.h"
#include "tests/tables/table_test_support.h"

#include <gtest/gtest.h>

namespace vexilon::testing {
namespace {

using enum Anchor;
using LightningEnergyTest = TableTest;

const TableUnderTest& table() {
    return tableUnderTest("lightning energy");
}

// LDA $0411; BNE +8; LDA $0410; CMP #units
std::vector<std::uint8_t> shortForm(std::uint8_t units) {
    // Addresses are stored low byte first. The branch distance counts from the byte after the BNE,
    // so 8 skips the remaining load and compare and lands three bytes past these ten.
    return {0xAD, 0x11, 0x04, 0xD0, 0x08, 0xAD, 0x10, 0x04, 0xC9, units};
}

// LDA $0410; CMP #units; LDA $0411; SBC #tens
std::vector<std::uint8_t> longForm(std::uint8_t units, std::uint8_t tens) {
    // CMP leaves its borrow in the carry, LDA does not touch the carry, and SBC takes it in. The
    // two bytes are therefore compared as one number, which needs the units handled before the
    // tens.
    return {0xAD, 0x10, 0x04, 0xC9, units, 0xAD, 0x11, 0x04, 0xE9, tens};
}

// The three digit bytes, four bytes apart, and the ten code bytes that end at the code anchor.
std::vector<PlacedBytes> written(std::uint8_t units, std::uint8_t tens,
                                 std::vector<std::uint8_t> code) {
    // Ten bytes from distance -9 end exactly on the code anchor. The hundreds digit is a constant
    // 0 because the accepted values stop at 99.
    return {{lightningEnergyUnits, 0, {units}},
            {lightningEnergyUnits, -4, {tens}},
            {lightningEnergyUnits, -8, {0}},
            {lightningEnergyCode, -9, std::move(code)}};
}

TEST_P(LightningEnergyTest, LoadsTwoDigitsFourBytesApart) {
    // A units byte of 0x1F reads as one ten plus 15, which gives 25.
    const DecodeCase cases[] = {
        {{{lightningEnergyUnits, 0, {5}}, {lightningEnergyUnits, -4, {0}}}, 278, "5"},
        // The hundreds byte is never read.
        {{{lightningEnergyUnits, 0, {7}},
          {lightningEnergyUnits, -4, {3}},
          {lightningEnergyUnits, -8, {9}}},
         278,
         "37"},
        {{{lightningEnergyUnits, 0, {0x1F}}, {lightningEnergyUnits, -4, {0}}}, 278, "25"},
        // No hundreds step: tens 16 reads as sixteen tens.
        {{{lightningEnergyUnits, 0, {5}}, {lightningEnergyUnits, -4, {16}}}, 278, "165"},
    };
    expectDecodes(table(), GetParam(), cases);
}

TEST_P(LightningEnergyTest, PatchWritesDigitsAndTheCodeFormTheValueSelects) {
    // The tens digit selects the form: 9 still gets the short one and 10 is the first to get the
    // long one. Bounding comes before the choice, so "150" is written as 99 in the long form. Text
    // without a number is written as 0 but stays as typed.
    const EncodeCase cases[] = {
        {278, "5", written(5, 0, shortForm(0x05)), "5"},
        {278, "9", written(9, 0, shortForm(0x09)), "9"},
        {278, "10", written(0, 1, longForm(0x00, 0x01)), "10"},
        {278, "37", written(7, 3, longForm(0x07, 0x03)), "37"},
        {278, "", written(0, 0, shortForm(0x00)), ""},
        {278, "abc", written(0, 0, shortForm(0x00)), "abc"},
        {278, "150", written(9, 9, longForm(0x09, 0x09)), "99"},
        {278, "-5", written(0, 0, shortForm(0x00)), "0"},
    };
    expectEncodes(table(), GetParam(), cases);
}

TEST_P(LightningEnergyTest, UneditedPatchRewritesTheHundredsAndTheCode) {
    // The code bytes first hold filler digits unless a case places its own. Only the second case
    // starts with the code that its value calls for, so it alone expects no change. In the third,
    // the hundreds byte is already 0 and is not listed as rewritten.
    const RoundTripCase cases[] = {
        {"a two-digit value",
         {{lightningEnergyUnits, 0, {7}},
          {lightningEnergyUnits, -4, {3}},
          {lightningEnergyUnits, -8, {5}}},
         {{lightningEnergyUnits, -8, {0}}, {lightningEnergyCode, -9, longForm(0x07, 0x03)}}},
        {"a one-digit value",
         {{lightningEnergyUnits, 0, {4}},
          {lightningEnergyUnits, -4, {0}},
          {lightningEnergyUnits, -8, {0}},
          {lightningEnergyCode, -9, shortForm(0x04)}},
         {}},
        {"a units byte past 9 is carried",
         {{lightningEnergyUnits, 0, {0x1F}},
          {lightningEnergyUnits, -4, {0}},
          {lightningEnergyUnits, -8, {0}}},
         {{lightningEnergyUnits, 0, {5}},
          {lightningEnergyUnits, -4, {2}},
          {lightningEnergyCode, -9, longForm(0x05, 0x02)}}},
    };
    expectRoundTrips(table(), GetParam(), cases);
}

INSTANTIATE_TEST_SUITE_P(BothRevisions, LightningEnergyTest, ::testing::ValuesIn(kBothRevisions),
                         revisionTestName);

} // namespace
} // namespace vexilon::testing
