#include "core/tables/armor_damage.h"

namespace vexilon {
namespace {

using enum Encoding;
using enum Anchor;

// Three rows in a row carry the same label; each is still a row of its own.
constexpr std::string_view kMissions22To24 = "missions 22-24 :";
constexpr std::string_view kHeavyDamage1To16 = "heavy dmg 1-16 :";
constexpr std::string_view kHeavyDamage17To24 = "heavy dmg 17-24:";

constexpr RunLabels row(std::string_view label, std::size_t firstLevel = 0,
                        std::size_t levels = kLevelHeads.size()) {
    return {kArmorDamageTable, label, HeadAxis::Row,
            std::span(kLevelHeads).subspan(firstLevel, levels)};
}

// One block of six bytes a row with no gap, so field f lies at armorDamage + (f - 148). The
// heavy-damage rows split where their cells change from base 100 to base 0.
constexpr std::array<TableRun, 12> kRuns{{
    {148, 6, PackedBcd, armorDamage, 0, row("missions 1-5 :")},
    {154, 6, PackedBcd, armorDamage, 6, row("missions 6-9 :")},
    {160, 6, PackedBcd, armorDamage, 12, row("missions 10-13 :")},
    {166, 6, PackedBcd, armorDamage, 18, row("missions 14-17 :")},
    {172, 6, PackedBcd, armorDamage, 24, row("missions 18-21 :")},
    {178, 6, PackedBcd, armorDamage, 30, row(kMissions22To24)},
    {184, 6, PackedBcd, armorDamage, 36, row(kMissions22To24)},
    {190, 6, PackedBcd, armorDamage, 42, row(kMissions22To24)},
    {196, 2, PackedBcd100, armorDamage, 48, row(kHeavyDamage1To16, 0, 2)},
    {198, 4, PackedBcd, armorDamage, 50, row(kHeavyDamage1To16, 2, 4)},
    {202, 4, PackedBcd100, armorDamage, 54, row(kHeavyDamage17To24, 0, 4)},
    {206, 2, PackedBcd, armorDamage, 58, row(kHeavyDamage17To24, 4, 2)},
}};

constexpr TableLayout kLayout{kRuns};

static_assert(isSoundLayout(kLayout));
static_assert(valueFieldCount(kLayout) == 60);
static_assert(zeroByteCount(kLayout) == 0);

} // namespace

void decodeArmorDamage(const RomImage& image, const AnchorSet& anchors, FieldStore& store) {
    decodeLayout(kLayout, image, anchors, store);
}

void encodeArmorDamage(FieldStore& store, const AnchorSet& anchors, ByteWriter& writer) {
    encodeLayout(kLayout, store, anchors, writer);
}

const TableLayout& armorDamageLayout() noexcept {
    return kLayout;
}

} // namespace vexilon
