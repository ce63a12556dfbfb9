/*
 * Describes two single-byte values and their repeated places as runs, which the shared layout code
 * decodes and encodes.
 */
#include "core/tables/tick_speeds.h"

#include "core/tables/field_labels.h"

namespace vexilon {
namespace {

using enum Encoding;
using enum Anchor;
using enum RunRole;

constexpr RunLabels single(std::string_view label) {
    return {{}, label, HeadAxis::Row};
}

// The decode order names these runs by index, so 4 and 0 must stay the value runs; encoding goes
// as listed, so each value run must precede its mirrors.
constexpr std::array<TableRun, 6> kRuns{{
    {279, 1, PlainByte, energyTick0, 0, single(kEnergyTickLabel)},
    {279, 1, PlainByte, energyTick1, 0, {}, 0, Mirror},
    {279, 1, PlainByte, energyTick2, 0, {}, 0, Mirror},
    {279, 1, PlainByte, energyTick3, 0, {}, 0, Mirror},
    {280, 1, PlainByte, specialTick0, 0, single(kSpecialTickLabel)},
    {280, 1, PlainByte, specialTick1, 0, {}, 0, Mirror},
}};

// The special tick speed is read before the energy tick speed.
constexpr std::array<std::uint8_t, 2> kDecodeOrder{4, 0};

} // namespace

constexpr TableLayout kTickSpeedsLayout{kRuns, kDecodeOrder};

static_assert(valueFieldCount(kTickSpeedsLayout) == 2);
static_assert(mirrorRunCount(kTickSpeedsLayout) == 4);

} // namespace vexilon
