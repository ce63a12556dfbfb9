#include "core/tables/fire_limits.h"

#include "core/tables/field_labels.h"

namespace vexilon {
namespace {

using enum Encoding;
using enum Anchor;

// Grid row k stands beside weapon row k and has no label of its own.
constexpr std::span<const std::string_view> kGridRows = std::span(kWeaponRowLabels).first(11);

constexpr RunLabels column(std::size_t c) {
    return {kFireLimitsTable, kFireLimitHeads[c], HeadAxis::Column, kGridRows};
}

// Each column is a run of eleven bytes, one per row; the two autofire columns follow one another
// at the same anchor rather than interleaving by row.
constexpr std::array<TableRun, 3> kRuns{{
    {238, 11, PlainByte, maxBullets, 0, column(0)},
    {249, 11, PlainByte, autofire, 0, column(1)},
    {260, 11, PlainByte, autofire, 11, column(2)},
}};

} // namespace

constexpr TableLayout kFireLimitsLayout{kRuns};

static_assert(valueFieldCount(kFireLimitsLayout) == 33);
static_assert(zeroByteCount(kFireLimitsLayout) == 0);

} // namespace vexilon
