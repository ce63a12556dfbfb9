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
using testing::ByteRun;
using testing::crcOf;
using testing::patternBytes;
using testing::readCrc;
using testing::withChanges;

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

class BpsPatchTest : public ::testing::TestWithParam<BpsCase> {};

TEST_P(BpsPatchTest, AppliesToTheTarget) {
    const BpsCase& c = GetParam();
    const auto source = patternBytes(c.sourceSize);
    auto target = patternBytes(c.targetSize);
    target = withChanges(std::move(target), c.changes);

    const PatchResult result = makeBpsPatch(source, target);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(applyBps(result.bytes, source), target);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, BpsPatchTest,
    ::testing::Values(
        BpsCase{"Unchanged", 300, 300, {}}, BpsCase{"EveryByte", 300, 300, {{0, 300}}},
        BpsCase{"FirstAndLast", 300, 300, {{0, 1}, {299, 1}}},
        BpsCase{"Scattered", 131072, 131072, {{5, 1}, {7, 200}, {9000, 3}, {131000, 72}}},
        BpsCase{"Longer", 100, 140, {{20, 4}}}, BpsCase{"Shorter", 140, 100, {{99, 1}}},
        BpsCase{"EmptyTarget", 10, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the exact bytes, the number encoding included: 130 is written 02 80, not 02 81, because
// each continuation byte takes one off the rest.
TEST(BpsPatch, WritesTheExpectedBytes) {
    std::vector<std::uint8_t> source(130, 0x11);
    std::vector<std::uint8_t> target = source;
    target[129] = 0x22;

    const PatchResult result = makeBpsPatch(source, target);
    ASSERT_TRUE(result.ok());
    const std::vector<std::uint8_t> body{'B', 'P', 'S', '1', 0x02, 0x80, 0x02, 0x80, 0x80,
                                         // SourceRead of 129: (128 << 2) | 0 = 512
                                         0x00, 0x83,
                                         // TargetRead of 1: (0 << 2) | 1, then the byte
                                         0x81, 0x22};
    ASSERT_EQ(result.bytes.size(), body.size() + 12);
    EXPECT_TRUE(std::equal(body.begin(), body.end(), result.bytes.begin()));
    EXPECT_EQ(readCrc(result.bytes, body.size()), crcOf(source.data(), source.size()));
}

} // namespace
} // namespace vexilon
