#include "core/tables/armor_damage.h"

#include "core/tables/field_labels.h"

namespace vexilon {
namespace {

using enum Encoding;
using enum Anchor;

constexpr RunLabels row(std::size_t r, std::size_t firstLevel = 0,
                        std::size_t levels = kLevelHeads.size()) {
    return {kArmorDamageTable, kArmorRowLabels[r], HeadAxis::Row,
            std::span(kLevelHeads).subspan(firstLevel, levels)};
}

// One block of six bytes a row with no gap, so field f lies at armorDamage + (f - 148). The
// heavy-damage rows split where their cells change from base 100 to base 0.
constexpr std::array<TableRun, 12> kRuns{{
    {148, 6, PackedBcd, armorDamage, 0, row(0)},
    {154, 6, PackedBcd, armorDamage, 6, row(1)},
    {160, 6, PackedBcd, armorDamage, 12, row(2)},
    {166, 6, PackedBcd, armorDamage, 18, row(3)},
    {172, 6, PackedBcd, armorDamage, 24, row(4)},
    {178, 6, PackedBcd, armorDamage, 30, row(5)},
    {184, 6, PackedBcd, armorDamage, 36, row(6)},
    {190, 6, PackedBcd, armorDamage, 42, row(7)},
    {196, 2, PackedBcd100, armorDamage, 48, row(8, 0, 2)},
    {198, 4, PackedBcd, armorDamage, 50, row(8, 2, 4)},
    {202, 4, PackedBcd100, armorDamage, 54, row(9, 0, 4)},
    {206, 2, PackedBcd, armorDamage, 58, row(9, 4, 2)},
}};

} // namespace

constexpr TableLayout kArmorDamageLayout{kRuns};

static_assert(valueFieldCount(kArmorDamageLayout) == 60);
static_assert(zeroByteCount(kArmorDamageLayout) == 0);

} // namespace vexilon
