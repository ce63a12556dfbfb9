/*
 * Checks the IPS writer by applying its patches with the separate test applier and comparing both
 * the resulting bytes and the records read. The cases cover joining and splitting of runs, run
 * records, the offset that reads as the end mark, and the size limits. Expected records are exact,
 * so a change in how the writer weighs record costs shows up here even when the patch still
 * applies.
 */
#include "core/patch/ips_patch.h"

#include "tests/patch/patch_appliers.h"
#include "tests/patch/patch_buffers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vexilon {
namespace {

using testing::applyIps;
using testing::ByteRun;
using testing::IpsRecord;
using testing::patternBytes;
using testing::withChanges;

// Expected records leave out the run flag, so they stand for records that spell their bytes out.
struct IpsCase {
    const char* name;
    std::size_t size;
    std::vector<ByteRun> changes;
    std::vector<IpsRecord> records;
};

// Large enough to hold changes around the offset whose three bytes spell "EOF", 0x454F46 or
// 4,542,278.
constexpr std::size_t kLarge = 5 * 1024 * 1024;
constexpr std::size_t kEof = kIpsEofOffset;

// Names the case instead of dumping its bytes.
void PrintTo(const IpsCase& c, std::ostream* os) {
    *os << c.name;
}

class IpsPatchTest : public ::testing::TestWithParam<IpsCase> {};

TEST_P(IpsPatchTest, AppliesToTheTargetWithTheExpectedRecords) {
    const IpsCase& c = GetParam();
    const auto source = patternBytes(c.size);
    const auto target = withChanges(source, c.changes);

    const MadePatch result = makeIpsPatch(source, target);
    ASSERT_TRUE(result.has_value());
    auto applied = source;
    // The applier takes a record at kEof for the end of the patch and throws on the bytes left
    // after it.
    const auto records = applyIps(*result, applied);

    EXPECT_EQ(applied, target);
    EXPECT_EQ(records, c.records);
    for (const IpsRecord& record : records) {
        EXPECT_NE(record.offset, kEof);
    }
}

// A plain record costs five bytes besides its data. Joining over a gap of four takes 5 + 9 = 14
// bytes against 7 + 8 = 15; over a gap of five both ways take 15, and the records stay apart. A
// record due to start at kEof starts one byte earlier, so the full split of 65535 is cut to 65534
// to leave that byte to the next record.
INSTANTIATE_TEST_SUITE_P(
    Runs, IpsPatchTest,
    ::testing::Values(
        IpsCase{"Unchanged", 64, {}, {}}, IpsCase{"FirstByte", 64, {{0, 1}}, {{0, 1}}},
        IpsCase{"LastByte", 64, {{63, 1}}, {{63, 1}}},
        IpsCase{"GapOfFourIsJoined", 64, {{10, 2}, {16, 3}}, {{10, 9}}},
        IpsCase{"GapOfFiveIsKept", 64, {{10, 2}, {17, 3}}, {{10, 2}, {17, 3}}},
        IpsCase{"LongRunIsSplit", 200000, {{100, 70000}}, {{100, 65535}, {65635, 4465}}},
        IpsCase{"RunStartingAtEofOffset", kLarge, {{kEof, 2}}, {{kEof - 1, 3}}},
        IpsCase{"RunAcrossEofOffset", kLarge, {{kEof - 6, 16}}, {{kEof - 6, 16}}},
        IpsCase{"SplitLandingOnEofOffset",
                kLarge,
                {{kEof - 65535, 65540}},
                {{kEof - 65535, 65534}, {kEof - 1, 6}}},
        IpsCase{"RunJoinedOverEofOffset", kLarge, {{kEof - 3, 1}, {kEof, 1}}, {{kEof - 3, 4}}}),
    [](const auto& test) { return std::string(test.param.name); });

// Bytes of one value written over the source.
struct Fill {
    std::size_t offset;
    std::size_t count;
    std::uint8_t value;
};

// The fills are written after the changes and win where they overlap.
struct SmallestCase {
    const char* name;
    std::size_t size;
    std::vector<ByteRun> changes;
    std::vector<Fill> fills;
    std::vector<IpsRecord> records;
};

void PrintTo(const SmallestCase& c, std::ostream* os) {
    *os << c.name;
}

class IpsSmallestTest : public ::testing::TestWithParam<SmallestCase> {};

TEST_P(IpsSmallestTest, UsesARunRecordOnlyWhereItIsShorter) {
    const SmallestCase& c = GetParam();
    const auto source = patternBytes(c.size);
    auto target = withChanges(source, c.changes);
    for (const Fill& fill : c.fills) {
        std::fill_n(target.begin() + static_cast<std::ptrdiff_t>(fill.offset), fill.count,
                    fill.value);
    }

    const MadePatch result = makeIpsPatch(source, target);
    ASSERT_TRUE(result.has_value());
    auto applied = source;
    EXPECT_EQ(applyIps(*result, applied), c.records);
    EXPECT_EQ(applied, target);
}

// A run record takes eight bytes whatever its length. Four equal bytes would take nine spelled
// out, so a run wins; three take eight, and the tie goes to plain bytes. At kEof the first filled
// byte joins the unchanged one before it in a plain record, and the run begins at kEof + 1: 7 + 8
// = 15 bytes, against 16 for one plain record.
INSTANTIATE_TEST_SUITE_P(
    Runs, IpsSmallestTest,
    ::testing::Values(SmallestCase{"RunOfFourIsARun", 64, {}, {{10, 4, 0xAA}}, {{10, 4, true}}},
                      SmallestCase{"RunOfThreeIsKeptAsBytes", 64, {}, {{10, 3, 0xAA}}, {{10, 3}}},
                      SmallestCase{"RunBetweenChanges",
                                   64,
                                   {{10, 2}, {32, 2}},
                                   {{12, 20, 0x00}},
                                   {{10, 2}, {12, 20, true}, {32, 2}}},
                      SmallestCase{"LongRunIsSplit",
                                   200000,
                                   {},
                                   {{100, 70000, 0x11}},
                                   {{100, 65535, true}, {65635, 4465, true}}},
                      SmallestCase{"RunStartingAtEofOffset",
                                   kLarge,
                                   {},
                                   {{kEof, 10, 0xAA}},
                                   {{kEof - 1, 2}, {kEof + 1, 9, true}}}),
    [](const auto& test) { return std::string(test.param.name); });

// Only the two ends differ from the source, yet one run over the unchanged middle is shortest.
TEST(IpsPatch, RunsOverUnchangedBytesOfTheSameValue) {
    auto source = patternBytes(64);
    std::fill_n(source.begin() + 11, 8, 0x00);
    auto target = source;
    target[10] = 0x00;
    target[19] = 0x00;

    const MadePatch result = makeIpsPatch(source, target);
    ASSERT_TRUE(result.has_value());
    auto applied = source;
    // One run takes 8 bytes, two records of one byte take 12, and a single plain record over the
    // ten bytes takes 15.
    EXPECT_EQ(applyIps(*result, applied), (std::vector<IpsRecord>{{10, 10, true}}));
    EXPECT_EQ(applied, target);
}

struct SizeCase {
    const char* name;
    std::size_t sourceSize;
    std::size_t targetSize;
    // Empty when the patch must be made.
    std::optional<PatchError> error;
};

// Names the case instead of dumping its bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class IpsSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(IpsSizeTest, RefusesWhatThreeByteOffsetsCannotSay) {
    const SizeCase& c = GetParam();
    const auto source = patternBytes(c.sourceSize);
    auto target = patternBytes(c.targetSize);
    // Guarantees a change in the last byte, so a patch between equal sizes has a record and its
    // last one must reach the end of the target.
    target.back() = static_cast<std::uint8_t>(~target.back());

    const MadePatch result = makeIpsPatch(source, target);
    // Stops here on a mismatch, before error() or the patch is read from a result that lacks it.
    ASSERT_EQ(result.has_value(), !c.error.has_value());
    if (c.error) {
        EXPECT_EQ(result.error(), *c.error);
        return;
    }
    // Starts at the source's size; the applier grows it as records reach past the end.
    auto applied = source;
    const auto records = applyIps(*result, applied);
    EXPECT_EQ(applied, target);
    EXPECT_EQ(records.back().offset + records.back().size, c.targetSize);
}

// Three bytes address offsets up to 16,777,215, the last byte of a file of exactly 16 MiB. The
// shorter target is refused with an error of its own, while the longer one gets its four extra
// bytes from records.
INSTANTIATE_TEST_SUITE_P(Sizes, IpsSizeTest,
                         ::testing::Values(SizeCase{"Exactly16MiB", 1u << 24, 1u << 24,
                                                    std::nullopt},
                                           SizeCase{"Over16MiB", (1u << 24) + 1, (1u << 24) + 1,
                                                    PatchError::TargetTooLarge},
                                           SizeCase{"Shorter", 10, 9, PatchError::TargetShorter},
                                           SizeCase{"LongerGetsItsTail", 8, 12, std::nullopt}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace vexilon
