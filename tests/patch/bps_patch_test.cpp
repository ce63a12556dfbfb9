#include "core/patch/bps_patch.h"

#include "tests/patch/patch_buffers.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>
#include <string>

namespace vexilon {
namespace {

using testing::ByteRun;
using testing::patternBytes;
using testing::withChanges;

std::uint32_t crcOf(const std::uint8_t* data, std::size_t size) {
    return static_cast<std::uint32_t>(crc32(0, data, static_cast<uInt>(size)));
}

std::uint32_t readCrc(const std::vector<std::uint8_t>& patch, std::size_t at) {
    return patch[at] | patch[at + 1] << 8 | patch[at + 2] << 16 |
           static_cast<std::uint32_t>(patch[at + 3]) << 24;
}

// A plain applier of the four actions, checking sizes and all three checksums.
std::vector<std::uint8_t> applyBps(const std::vector<std::uint8_t>& patch,
                                   const std::vector<std::uint8_t>& source) {
    if (patch.size() < 16 || std::string(patch.begin(), patch.begin() + 4) != "BPS1") {
        throw std::runtime_error("no BPS1 header");
    }
    const std::size_t footer = patch.size() - 12;
    std::size_t at = 4;
    const auto number = [&] {
        std::uint64_t value = 0;
        std::uint64_t shift = 1;
        for (;;) {
            if (at >= footer) {
                throw std::runtime_error("number runs into the footer");
            }
            const std::uint8_t byte = patch[at++];
            value += (byte & 0x7F) * shift;
            if (byte & 0x80) {
                return value;
            }
            shift <<= 7;
            value += shift;
        }
    };
    if (number() != source.size()) {
        throw std::runtime_error("source size");
    }
    const std::uint64_t targetSize = number();
    at += number();
    std::vector<std::uint8_t> target;
    while (at < footer) {
        const std::uint64_t command = number();
        const std::size_t length = (command >> 2) + 1;
        switch (command & 3) {
        case 0:
            for (std::size_t i = 0; i < length; ++i) {
                target.push_back(source.at(target.size()));
            }
            break;
        case 1:
            if (at + length > footer) {
                throw std::runtime_error("literal runs into the footer");
            }
            target.insert(target.end(), patch.begin() + at, patch.begin() + at + length);
            at += length;
            break;
        default:
            throw std::runtime_error("copy actions are not expected from this writer");
        }
    }
    if (target.size() != targetSize ||
        crcOf(source.data(), source.size()) != readCrc(patch, footer) ||
        crcOf(target.data(), target.size()) != readCrc(patch, footer + 4) ||
        crcOf(patch.data(), footer + 8) != readCrc(patch, footer + 8)) {
        throw std::runtime_error("size or checksum mismatch");
    }
    return target;
}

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
