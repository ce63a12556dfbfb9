/*
 * Checks that isSoundLayout accepts a well-formed table layout and rejects those that break a
 * rule. The small run arrays and index orders below are combined into layouts, one of them sound
 * and each of the others with a single fault, so a failure points to one rule.
 */
#include "core/tables/table_layout.h"

#include <gtest/gtest.h>

#include <array>

namespace vexilon {
namespace {

using enum Encoding;
using enum Anchor;
using enum RunRole;

constexpr std::array<TableRun, 2> kValueThenMirror{{
    {279, 1, PlainByte, energyTick0, 0},
    {279, 1, PlainByte, energyTick1, 0, {}, 0, Mirror},
}};
// Six fields from 58 reach up to 63, where the second run begins, so field 63 is held twice
// although the byte ranges do not touch.
constexpr std::array<TableRun, 2> kOverlappingFields{{
    {58, 6, PlainByte, weaponDamage, 0},
    {63, 6, PlainByte, weaponDamage, 8},
}};
constexpr std::array<TableRun, 2> kMirrorOfAnotherEncoding{{
    {279, 1, PlainByte, energyTick0, 0},
    {279, 1, PackedBcd, energyTick1, 0, {}, 0, Mirror},
}};
constexpr std::array<TableRun, 1> kHeadsShort{{
    {58, 7, PlainByte, weaponDamage, 0, {"t", "r", HeadAxis::Row, kLevelHeads}},
}};

// These orders hold indexes into a run array: in kValueThenMirror, 0 is the value run and 1 its
// mirror.
constexpr std::array<std::uint8_t, 2> kMirrorFirst{1, 0};
constexpr std::array<std::uint8_t, 2> kTwice{0, 0};
constexpr std::array<std::uint8_t, 1> kMirrorOnly{1};
constexpr std::array<std::uint8_t, 2> kBoth{0, 1};

TEST(TableLayout, SoundnessCheckRejectsLayoutsTheWalkersCannotFollow) {
    struct Case {
        const char* what;
        TableLayout layout;
        bool sound;
    };
    // The second member of a layout is the order for decoding and the third the order for
    // encoding. That is why kMirrorFirst breaks the write rule and kBoth the read rule.
    const Case cases[] = {
        {"a mirror after its field", {kValueThenMirror}, true},
        {"a mirror written before its field", {kValueThenMirror, {}, kMirrorFirst}, false},
        {"a run written twice", {kValueThenMirror, {}, kTwice}, false},
        {"a mirror that would be read", {kValueThenMirror, kBoth}, false},
        {"a decode order without the value run", {kValueThenMirror, kMirrorOnly}, false},
        {"two runs holding the same field", {kOverlappingFields}, false},
        {"a mirror in another encoding", {kMirrorOfAnotherEncoding}, false},
        {"fewer heads than fields", {kHeadsShort}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSoundLayout(c.layout), c.sound) << c.what;
    }
}

} // namespace
} // namespace vexilon
