#include "core/tables/fire_limits.h"

#include "core/tables/weapon_damage.h"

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

constexpr TableLayout kLayout{kRuns};

static_assert(valueFieldCount(kLayout) == 33);
static_assert(zeroByteCount(kLayout) == 0);

} // namespace

void decodeFireLimits(const RomImage& image, const AnchorSet& anchors, FieldStore& store) {
    decodeLayout(kLayout, image, anchors, store);
}

void encodeFireLimits(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer) {
    encodeLayout(kLayout, store, anchors, writer);
}

const TableLayout& fireLimitsLayout() noexcept {
    return kLayout;
}

} // namespace vexilon
