#include "core/tables/energy_and_sw_time.h"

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

constexpr TableLayout kLayout{kRuns};

static_assert(valueFieldCount(kLayout) == 12);
static_assert(zeroByteCount(kLayout) == 0);

} // namespace

void decodeEnergyAndSwTime(const RomImage& image, const AnchorSet& anchors, FieldStore& store) {
    decodeLayout(kLayout, image, anchors, store);
}

void encodeEnergyAndSwTime(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer) {
    encodeLayout(kLayout, store, anchors, writer);
}

const TableLayout& energyAndSwTimeLayout() noexcept {
    return kLayout;
}

} // namespace vexilon
