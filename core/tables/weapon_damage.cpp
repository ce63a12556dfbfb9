#include "core/tables/weapon_damage.h"

#include "core/tables/field_labels.h"

namespace vexilon {
namespace {

using enum Encoding;
using enum Anchor;

constexpr RunLabels row(std::size_t r) {
    return {kWeaponDamageTable, kWeaponRowLabels[r], HeadAxis::Row, kLevelHeads};
}

// Rows 0 to 12 are 8-byte records of the weapon block whose last two bytes are a gap, zeroed on
// every write; the last record ends after its sixth byte. The two lightning rows lie apart.
constexpr std::array<TableRun, 15> kRuns{{
    {58, 6, PlainByte, weaponDamage, 0, row(0), 2},
    {64, 6, PlainByte, weaponDamage, 8, row(1), 2},
    {70, 6, PlainByte, weaponDamage, 16, row(2), 2},
    {76, 6, PlainByte, weaponDamage, 24, row(3), 2},
    {82, 6, PlainByte, weaponDamage, 32, row(4), 2},
    {88, 6, PlainByte, weaponDamage, 40, row(5), 2},
    {94, 6, PlainByte, weaponDamage, 48, row(6), 2},
    {100, 6, PlainByte, weaponDamage, 56, row(7), 2},
    {106, 6, PlainByte, weaponDamage, 64, row(8), 2},
    {112, 6, PlainByte, weaponDamage, 72, row(9), 2},
    {118, 6, PlainByte, weaponDamage, 80, row(10), 2},
    {124, 6, PlainByte, weaponDamage, 88, row(11), 2},
    {130, 6, PlainByte, weaponDamage, 96, row(12)},
    {136, 6, PlainByte, lightningDamage, 0, row(13)},
    {142, 6, PlainByte, lightningBossDamage, 0, row(14)},
}};

constexpr std::uint8_t kWeaponBlockRows = 13;

// The two lightning blocks are written first, then the weapon block from its start.
constexpr auto kEncodeOrder = [] {
    std::array<std::uint8_t, kRuns.size()> order{kWeaponBlockRows, kWeaponBlockRows + 1};
    for (std::uint8_t r = 0; r < kWeaponBlockRows; ++r) {
        order[2 + r] = r;
    }
    return order;
}();

} // namespace

constexpr TableLayout kWeaponDamageLayout{kRuns, {}, kEncodeOrder};

static_assert(valueFieldCount(kWeaponDamageLayout) == 90);
static_assert(zeroByteCount(kWeaponDamageLayout) == 24);

} // namespace vexilon
