#include "core/tables/enemy_stats.h"

namespace vexilon {
namespace {

using enum Encoding;
using enum Anchor;

constexpr RunLabels titled(std::size_t first, std::size_t count) {
    return {kEnemyStatsTable, {}, HeadAxis::Row, std::span(kEnemyTitles).subspan(first, count)};
}

constexpr std::array<TableRun, 2> kRuns{{
    {271, 5, DigitPair, enemyStats, 0, titled(0, 5)},
    {276, 2, PackedBcd, enemyTimers, 0, titled(5, 2)},
}};

constexpr TableLayout kLayout{kRuns};

static_assert(valueFieldCount(kLayout) == 7);
static_assert(zeroByteCount(kLayout) == 0);

} // namespace

void decodeEnemyStats(const RomImage& image, const AnchorSet& anchors, FieldStore& store) {
    decodeLayout(kLayout, image, anchors, store);
}

void encodeEnemyStats(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer) {
    encodeLayout(kLayout, store, anchors, writer);
}

const TableLayout& enemyStatsLayout() noexcept {
    return kLayout;
}

} // namespace vexilon
