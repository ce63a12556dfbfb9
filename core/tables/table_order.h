#pragma once

#include "core/tables/armor_damage.h"
#include "core/tables/enemy_stats.h"
#include "core/tables/energy_and_sw_time.h"
#include "core/tables/fire_limits.h"
#include "core/tables/hit_table.h"
#include "core/tables/lightning_energy.h"
#include "core/tables/table_layout.h"
#include "core/tables/tick_speeds.h"
#include "core/tables/weapon_damage.h"

#include <array>
#include <cstddef>

namespace vexilon {

using TableDecoder = void (*)(const RomImage&, const AnchorSet&, FieldStore&);
using TableEncoder = void (*)(const FieldStore&, const AnchorSet&, ByteWriter&);
using TableLayoutOf = const TableLayout& (*)() noexcept;

// One stat table: how a load reads it, how a patch writes it, and its runs; the lightning energy
// use has a layout of its own and no runs.
struct StatTable {
    TableDecoder decode;
    TableEncoder encode;
    TableLayoutOf layout;
};

// Every stat table, in the order in which a patch encodes them: the lightning energy use first,
// the tick speeds last.
inline constexpr std::array<StatTable, 8> kStatTables{{
    {decodeLightningEnergy, encodeLightningEnergy, nullptr},
    {decodeWeaponDamage, encodeWeaponDamage, weaponDamageLayout},
    {decodeArmorDamage, encodeArmorDamage, armorDamageLayout},
    {decodeEnergyAndSwTime, encodeEnergyAndSwTime, energyAndSwTimeLayout},
    {decodeHitTable, encodeHitTable, hitTableLayout},
    {decodeFireLimits, encodeFireLimits, fireLimitsLayout},
    {decodeEnemyStats, encodeEnemyStats, enemyStatsLayout},
    {decodeTickSpeeds, encodeTickSpeeds, tickSpeedsLayout},
}};

// Every table of the image into the store, as a load does once the revision is known: the tick
// speeds first, then the others in the list's order, so the fields fill as 280, 279, 278, then 58
// to 277.
inline void decodeAllTables(const RomImage& image, const AnchorSet& anchors, FieldStore& store) {
    kStatTables.back().decode(image, anchors, store);
    for (std::size_t i = 0; i + 1 < kStatTables.size(); ++i) {
        kStatTables[i].decode(image, anchors, store);
    }
}

// Every field of the store into the writer's bytes, as a patch does, in the list's order.
inline void encodeAllTables(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer) {
    for (const StatTable& table : kStatTables) {
        table.encode(store, anchors, writer);
    }
}

} // namespace vexilon
