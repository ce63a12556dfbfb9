/*
 * Checks the BPS writer by applying its patches with the separate test applier, which throws on a
 * wrong size or checksum. Parameterised cases build a patterned source, alter a copy into the
 * target, then compare the applied result. Some tests also bound the patch size or compare the
 * list of actions the applier read, so a patch that is correct but longer than needed can fail.
 * One last test fixes the written bytes themselves.
 */
#include "core/patch/bps_patch.h"

#include "tests/patch/patch_appliers.h"
#include "tests/patch/patch_buffers.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>
#include <string>

namespace vexilon {
namespace {

using testing::applyBps;
using testing::BpsStep;
using testing::ByteRun;
using testing::crcOf;
using testing::patternBytes;
using testing::readCrc;
using testing::withChanges;

// The changes are offset and length pairs applied to the target after it is built at its own size.
struct BpsCase {
    const char* name;
    std::size_t sourceSize;
    std::size_t targetSize;
    std::vector<ByteRun> changes;
};

// Names the case instead of dumping its bytes.
void PrintTo(const BpsCase& c, std::ostream* os) {
    *os << c.name;
}

// Bytes a BPS number takes at seven bits a byte. Since one is taken off the rest at each step, two
// bytes reach 16511 rather than 16383: 16511 gives 128 - 1 = 127 and stops, while 16512 gives 128
// and needs a third byte.
std::size_t numberSize(std::uint64_t value) {
    std::size_t size = 1;
    while (value >= 128) {
        value = (value >> 7) - 1;
        ++size;
    }
    return size;
}

// The size of the plainest patch: every unchanged run read from the source, every changed run
// spelled out.
std::size_t plainPatchSize(const std::vector<std::uint8_t>& source,
                           const std::vector<std::uint8_t>& target) {
    // The signature, both sizes, one byte for a metadata length of zero, and three checksums of
    // four bytes.
    std::size_t size = 4 + numberSize(source.size()) + numberSize(target.size()) + 1 + 12;
    for (std::size_t at = 0; at < target.size();) {
        // Target bytes past the end of the source count as changed, so a longer tail is spelled
        // out.
        const auto same = [&](std::size_t i) {
            return i < source.size() && source[i] == target[i];
        };
        std::size_t end = at + 1;
        while (end < target.size() && same(end) == same(at)) {
            ++end;
        }
        // The action in the low two bits is left out because it cannot alter the number's size:
        // the limits 128 and 16512 are multiples of four. A run of 32 gives 124, one byte; a run
        // of 33 gives 128, two bytes.
        size += numberSize((end - at - 1) << 2) + (same(at) ? 0 : end - at);
        at = end;
    }
    return size;
}

class BpsPatchTest : public ::testing::TestWithParam<BpsCase> {};

// The size is only an upper bound, so the writer may choose copies that beat the plain patch.
TEST_P(BpsPatchTest, AppliesToTheTarget) {
    const BpsCase& c = GetParam();
    const auto source = patternBytes(c.sourceSize);
    auto target = patternBytes(c.targetSize);
    target = withChanges(std::move(target), c.changes);

    const MadePatch result = makeBpsPatch(source, target);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(applyBps(*result, source), target);
    EXPECT_LE(result->size(), plainPatchSize(source, target));
}

// In the last case, a TargetRead of 31 has the number 121 in one byte and one of 33 has 129 in
// two; 4128 gives 16509 in two and 4129 gives 16513 in three.
INSTANTIATE_TEST_SUITE_P(
    Runs, BpsPatchTest,
    ::testing::Values(
        BpsCase{"Unchanged", 300, 300, {}}, BpsCase{"EveryByte", 300, 300, {{0, 300}}},
        BpsCase{"FirstAndLast", 300, 300, {{0, 1}, {299, 1}}},
        BpsCase{"Scattered", 131072, 131072, {{5, 1}, {7, 200}, {9000, 3}, {131000, 72}}},
        BpsCase{"Longer", 100, 140, {{20, 4}}}, BpsCase{"Shorter", 140, 100, {{99, 1}}},
        BpsCase{"EmptyTarget", 10, 0, {}},
        // Runs across the lengths at which a TargetRead's number takes another byte.
        BpsCase{"LongAndShortRuns",
                10000,
                10000,
                {{10, 31}, {45, 33}, {80, 1}, {82, 40}, {200, 4128}, {4330, 4129}, {8500, 2}}}),
    [](const auto& test) { return std::string(test.param.name); });

// Target bytes written over the source: copied from the source, or one value repeated.
struct Overwrite {
    std::size_t offset;
    std::size_t count;
    // When set, value is ignored; when empty, value fills the whole range.
    std::optional<std::size_t> sourceOffset;
    std::uint8_t value = 0;
};

// The overwrites go on after the changes, and steps lists the expected actions in patch order.
struct ActionCase {
    const char* name;
    std::vector<ByteRun> changes;
    std::vector<Overwrite> overwrites;
    std::vector<BpsStep> steps;
};

void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

// These match the low two bits of a command number, which the applier stores in BpsStep::action.
constexpr int kSourceRead = 0;
constexpr int kTargetRead = 1;
constexpr int kSourceCopy = 2;
constexpr int kTargetCopy = 3;

class BpsActionTest : public ::testing::TestWithParam<ActionCase> {};

TEST_P(BpsActionTest, ChoosesTheShortestAction) {
    const ActionCase& c = GetParam();
    const auto source = patternBytes(200);
    auto target = withChanges(source, c.changes);
    for (const Overwrite& o : c.overwrites) {
        for (std::size_t i = 0; i < o.count; ++i) {
            // Copies read the untouched source, so an earlier overwrite cannot leak into a later
            // one.
            target[o.offset + i] = o.sourceOffset ? source[*o.sourceOffset + i] : o.value;
        }
    }

    const MadePatch result = makeBpsPatch(source, target);
    ASSERT_TRUE(result.has_value());
    std::vector<BpsStep> steps;
    EXPECT_EQ(applyBps(*result, source, &steps), target);
    // Steps hold action and length but no copy offset; a copy from the wrong place shows up in the
    // target comparison instead.
    EXPECT_EQ(steps, c.steps);
}

// A gap of one costs 1 + 5 = 6 bytes joined against 3 + 1 + 3 = 7 split, but a gap of three costs
// 8 joined against 7 split. The repeated run writes one byte, then a TargetCopy reads the bytes it
// is itself appending. Copying from 150 rather than 60 makes the distance number 300 instead of
// 120, so it takes two bytes, still far below eight literals.
INSTANTIATE_TEST_SUITE_P(
    Actions, BpsActionTest,
    ::testing::Values(
        // Reading the one unchanged byte would take two action numbers for one byte saved.
        ActionCase{"GapOfOneInsideATargetRead",
                   {{10, 2}, {13, 2}},
                   {},
                   {{kSourceRead, 10}, {kTargetRead, 5}, {kSourceRead, 185}}},
        ActionCase{"GapOfThreeIsRead",
                   {{10, 2}, {15, 2}},
                   {},
                   {{kSourceRead, 10},
                    {kTargetRead, 2},
                    {kSourceRead, 3},
                    {kTargetRead, 2},
                    {kSourceRead, 183}}},
        ActionCase{"RunRepeatsItsFirstByte",
                   {},
                   {{10, 40, std::nullopt, 0xAA}},
                   {{kSourceRead, 10}, {kTargetRead, 1}, {kTargetCopy, 39}, {kSourceRead, 150}}},
        ActionCase{"BytesFromElsewhereInTheSource",
                   {},
                   {{20, 8, 60}},
                   {{kSourceRead, 20}, {kSourceCopy, 8}, {kSourceRead, 172}}},
        ActionCase{"BytesFarAwayInTheSource",
                   {},
                   {{20, 8, 150}},
                   {{kSourceRead, 20}, {kSourceCopy, 8}, {kSourceRead, 172}}},
        ActionCase{"EveryActionInOnePatch",
                   {{5, 1}},
                   {{20, 8, 60}, {100, 30, std::nullopt, 0x00}},
                   {{kSourceRead, 5},
                    {kTargetRead, 1},
                    {kSourceRead, 14},
                    {kSourceCopy, 8},
                    {kSourceRead, 72},
                    {kTargetRead, 1},
                    {kTargetCopy, 29},
                    {kSourceRead, 70}}}),
    [](const auto& test) { return std::string(test.param.name); });

// A buffer larger than the writer indexes at every place: a block moved from far away, at an odd
// offset, is still found and copied.
TEST(BpsPatch, FindsFarCopiesInALargeBuffer) {
    constexpr std::size_t kSize = std::size_t{3} << 20;
    const auto source = patternBytes(kSize);
    auto target = source;
    std::copy_n(source.begin() + 2'000'001, 40, target.begin() + 300);

    const MadePatch result = makeBpsPatch(source, target);
    ASSERT_TRUE(result.has_value());
    std::vector<BpsStep> steps;
    EXPECT_EQ(applyBps(*result, source, &steps), target);
    // The copy must cover the whole block: starting it late or ending it early would add another
    // step. The last read covers what follows 300 + 40 bytes.
    const std::vector<BpsStep> expected{
        {kSourceRead, 300}, {kSourceCopy, 40}, {kSourceRead, kSize - 340}};
    EXPECT_EQ(steps, expected);
}

// Pins the exact bytes, the number encoding included: 130 is written 02 80, not 02 81, because
// each continuation byte takes one off the rest.
TEST(BpsPatch, WritesTheExpectedBytes) {
    std::vector<std::uint8_t> source(130, 0x11);
    std::vector<std::uint8_t> target = source;
    target[129] = 0x22;

    const MadePatch result = makeBpsPatch(source, target);
    ASSERT_TRUE(result.has_value());
    // After the signature come both sizes, then 80 for an empty metadata block. 512 is written 00
    // 83: its low seven bits are 0, and the rest is 4 - 1 = 3 with the end bit set.
    const std::vector<std::uint8_t> body{'B', 'P', 'S', '1', 0x02, 0x80, 0x02, 0x80, 0x80,
                                         // SourceRead of 129: (128 << 2) | 0 = 512
                                         0x00, 0x83,
                                         // TargetRead of 1: (0 << 2) | 1, then the byte
                                         0x81, 0x22};
    // Must hold before the comparison below, which reads as many bytes from the result as body
    // has.
    ASSERT_EQ(result->size(), body.size() + 12);
    EXPECT_TRUE(std::equal(body.begin(), body.end(), result->begin()));
    EXPECT_EQ(readCrc(*result, body.size()), crcOf(source.data(), source.size()));
}

} // namespace
} // namespace vexilon
