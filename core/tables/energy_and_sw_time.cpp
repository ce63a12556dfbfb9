#include "core/tables/energy_and_sw_time.h"

#include "core/tables/field_labels.h"

namespace vexilon {
namespace {

using enum Encoding;
using enum Anchor;

// Neither row has a label: its heading names it.
constexpr RunLabels heading(std::string_view table) {
    return {table, {}, HeadAxis::Row, kLevelHeads};
}

// Two blocks of eighteen bytes; the bytes between them belong to no field of this table.
constexpr std::array<TableRun, 2> kRuns{{
    {208, 6, DigitTriple, energyValues, 0, heading(kEnergyValuesTable)},
    {214, 6, DigitTriple, swTimeLimit, 0, heading(kSwTimeLimitTable)},
}};

} // namespace

constexpr TableLayout kEnergyAndSwTimeLayout{kRuns};

static_assert(valueFieldCount(kEnergyAndSwTimeLayout) == 12);
static_assert(zeroByteCount(kEnergyAndSwTimeLayout) == 0);

} // namespace vexilon
