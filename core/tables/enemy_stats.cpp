/*
 * Describes seven enemy fields as two runs with separate anchors and one shared list of titles,
 * and checks the field counts at compile time.
 */
#include "core/tables/enemy_stats.h"

#include "core/tables/field_labels.h"

namespace vexilon {
namespace {

using enum Encoding;
using enum Anchor;

constexpr RunLabels titled(std::size_t first, std::size_t count) {
    return {kEnemyStatsTable, {}, HeadAxis::Row, std::span(kEnemyTitles).subspan(first, count)};
}

// Titles follow the ids: field 276 takes title 5, as 276 - 271 = 5.
constexpr std::array<TableRun, 2> kRuns{{
    {271, 5, DigitPair, enemyStats, 0, titled(0, 5)},
    {276, 2, PackedBcd, enemyTimers, 0, titled(5, 2)},
}};

} // namespace

constexpr TableLayout kEnemyStatsLayout{kRuns};

static_assert(valueFieldCount(kEnemyStatsLayout) == 7);
static_assert(zeroByteCount(kEnemyStatsLayout) == 0);

} // namespace vexilon
