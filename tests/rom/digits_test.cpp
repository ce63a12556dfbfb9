/*
 * Pins the digit arithmetic with hand-worked examples: splitting a value into units, tens and
 * hundreds, packing two digits into a byte, taking the low byte, and joining nibbles back into a
 * number. The examples go beyond normal digits to negative values, the 32-bit limits and nibbles
 * above 9, since the results there are fixed as well. A sweep over a range of values backs the
 * examples for the split.
 */
#include "core/rom/digits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace vexilon {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct SplitCase {
    std::int32_t value;
    Digits digits;
};

// The hundreds take all that is left and may exceed 9: 1234 splits into 4, 3 and 12. Division
// truncates toward zero, so the digits of a negative value are negative or zero: -150 gives 0, -5,
// -1.
TEST(SplitDigits, Examples) {
    const SplitCase cases[] = {
        {0, {0, 0, 0}},           {7, {7, 0, 0}},
        {42, {2, 4, 0}},          {99, {9, 9, 0}},
        {100, {0, 0, 1}},         {150, {0, 5, 1}},
        {199, {9, 9, 1}},         {1234, {4, 3, 12}},
        {25599, {9, 9, 255}},     {25600, {0, 0, 256}},
        {-1, {-1, 0, 0}},         {-15, {-5, -1, 0}},
        {-99, {-9, -9, 0}},       {-150, {0, -5, -1}},
        {kMax, {7, 4, 21474836}}, {kMin, {-8, -4, -21474836}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.value);
        const Digits d = splitDigits(c.value);
        EXPECT_EQ(d.units, c.digits.units);
        EXPECT_EQ(d.tens, c.digits.tens);
        EXPECT_EQ(d.hundreds, c.digits.hundreds);
    }
}

// The digits always rebuild the value, stay single digits below the hundreds, and never take a
// sign other than the value's.
TEST(SplitDigits, RebuildsEveryValueWithTheValuesSign) {
    // The range runs past 25599, the largest value with a hundreds part that fits a byte, on both
    // sides of zero.
    for (std::int32_t v = -30000; v <= 30000; ++v) {
        const Digits d = splitDigits(v);
        ASSERT_EQ(d.hundreds * 100 + d.tens * 10 + d.units, v);
        ASSERT_LT(std::abs(d.units), 10) << v;
        ASSERT_LT(std::abs(d.tens), 10) << v;
        if (v >= 0) {
            ASSERT_TRUE(d.units >= 0 && d.tens >= 0 && d.hundreds >= 0) << v;
        } else {
            ASSERT_TRUE(d.units <= 0 && d.tens <= 0 && d.hundreds <= 0) << v;
        }
    }
}

struct ByteCase {
    std::int32_t value;
    std::uint8_t byte;
};

// The hundreds are dropped, so 150 packs to 0x50. The nibbles are joined by OR, which shows with
// negative digits: -15 is -16 | -5 = 0xFB, where a sum would give 0xEB.
TEST(PackBcd, Examples) {
    const ByteCase cases[] = {
        {0, 0x00},   {5, 0x05},   {42, 0x42},   {99, 0x99},   {100, 0x00},
        {150, 0x50}, {199, 0x99}, {1234, 0x34}, {-1, 0xFF},   {-10, 0xF0},
        {-15, 0xFB}, {-99, 0xF7}, {-5, 0xFB},   {kMin, 0xF8}, {kMax, 0x47},
    };
    for (const ByteCase& c : cases) {
        EXPECT_EQ(packBcd(c.value), c.byte) << c.value;
    }
}

// Keeps the value modulo 256: 300 = 0x12C leaves 0x2C, and -5 leaves 0xFB.
TEST(LowByte, Examples) {
    const ByteCase cases[] = {
        {0, 0x00},  {255, 0xFF},  {256, 0x00},  {300, 0x2C},  {-1, 0xFF},
        {-5, 0xFB}, {-256, 0x00}, {-255, 0x01}, {kMin, 0x00}, {kMax, 0xFF},
    };
    for (const ByteCase& c : cases) {
        EXPECT_EQ(lowByte(c.value), c.byte) << c.value;
    }
}

// Shared by both join tests; the input is wider than a byte so that high parts can be tried.
struct JoinCase {
    std::uint32_t c;
    std::uint32_t value;
};

// Nibbles above 9 are not refused but counted at their place: 0x1F is 1 * 10 + 15 = 25.
TEST(JoinNibbles2, Examples) {
    const JoinCase cases[] = {
        {0x00, 0},
        {0x05, 5},
        {0x42, 42},
        {0x99, 99},
        {0x1F, 25},
        {0xA0, 100},
        {0xFF, 165},
        // Beyond one byte the high part still counts in tens.
        {0x100, 160},
    };
    for (const JoinCase& c : cases) {
        EXPECT_EQ(joinNibbles2(c.c), c.value) << c.c;
    }
}

// Here what lies above bit 8 counts in hundreds without a mask: 0xC34 is 12 * 100 + 34 = 1234, and
// 0x10000 is 256 * 100. The same 0x100 that joinNibbles2 reads as 160 would be 100 here.
TEST(JoinNibbles3, Examples) {
    const JoinCase cases[] = {
        {0x000, 0},         {0x042, 42}, {0x999, 999}, {0xC34, 1234}, {0xFF99, 25599},
        {5 | 16 * 16, 105}, {0x1F, 25},  {0xFF, 165},  {0xFFF, 1665}, {0x10000, 25600},
    };
    for (const JoinCase& c : cases) {
        EXPECT_EQ(joinNibbles3(c.c), c.value) << c.c;
    }
}

} // namespace
} // namespace vexilon
