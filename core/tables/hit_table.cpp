#include "core/tables/hit_table.h"

#include "core/tables/field_labels.h"

namespace vexilon {
namespace {

using enum Encoding;
using enum Anchor;

// The row label heads the run and the six levels name its fields: field 227 is index 1 of the
// second run, so it is "hit 2" at L2 and starts two bytes past hit2.
constexpr RunLabels row(std::size_t r) {
    return {kHitTable, kHitRowLabels[r], HeadAxis::Row, kLevelHeads};
}

// Each row lies at an anchor of its own, twelve bytes with no gap.
constexpr std::array<TableRun, 3> kRuns{{
    {220, 6, DigitPairTensFirst, hit1, 0, row(0)},
    {226, 6, DigitPairTensFirst, hit2, 0, row(1)},
    {232, 6, DigitPairTensFirst, hit3, 0, row(2)},
}};

} // namespace

constexpr TableLayout kHitTableLayout{kRuns};

static_assert(valueFieldCount(kHitTableLayout) == 18);
static_assert(zeroByteCount(kHitTableLayout) == 0);

} // namespace vexilon
