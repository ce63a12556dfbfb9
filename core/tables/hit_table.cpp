#include "core/tables/hit_table.h"

namespace vexilon {
namespace {

using enum Encoding;
using enum Anchor;

constexpr RunLabels row(std::size_t r) {
    return {kHitTable, kHitRowLabels[r], HeadAxis::Row, kLevelHeads};
}

// Each row lies at an anchor of its own, twelve bytes with no gap.
constexpr std::array<TableRun, 3> kRuns{{
    {220, 6, DigitPairTensFirst, hit1, 0, row(0)},
    {226, 6, DigitPairTensFirst, hit2, 0, row(1)},
    {232, 6, DigitPairTensFirst, hit3, 0, row(2)},
}};

constexpr TableLayout kLayout{kRuns};

static_assert(valueFieldCount(kLayout) == 18);
static_assert(zeroByteCount(kLayout) == 0);

} // namespace

void decodeHitTable(const RomImage& image, const AnchorSet& anchors, FieldStore& store) {
    decodeLayout(kLayout, image, anchors, store);
}

void encodeHitTable(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer) {
    encodeLayout(kLayout, store, anchors, writer);
}

const TableLayout& hitTableLayout() noexcept {
    return kLayout;
}

} // namespace vexilon
