#pragma once

#include "core/tables/armor_damage.h"
#include "core/tables/enemy_stats.h"
#include "core/tables/energy_and_sw_time.h"
#include "core/tables/fire_limits.h"
#include "core/tables/hit_table.h"
#include "core/tables/lightning_energy.h"
#include "core/tables/tick_speeds.h"
#include "core/tables/weapon_damage.h"

#include <array>

namespace vexilon {

using TableDecoder = void (*)(const RomImage&, const AnchorSet&, FieldStore&);
using TableEncoder = void (*)(FieldStore&, const AnchorSet&, ByteWriter&);

// The order in which a load decodes the tables: ticks and the lightning energy use first, so the
// fields fill as 280, 279, 278, then 58 to 277.
inline constexpr std::array<TableDecoder, 8> kDecodeOrder{
    decodeTickSpeeds,      decodeLightningEnergy, decodeWeaponDamage, decodeArmorDamage,
    decodeEnergyAndSwTime, decodeHitTable,        decodeFireLimits,   decodeEnemyStats,
};

// Every table of the image into the store, as a load does once the revision is known.
inline void decodeAllTables(const RomImage& image, const AnchorSet& anchors, FieldStore& store) {
    for (const TableDecoder decode : kDecodeOrder) {
        decode(image, anchors, store);
    }
}

// The order in which a patch encodes them: the lightning energy use first, the tick speeds last.
inline constexpr std::array<TableEncoder, 8> kEncodeOrder{
    encodeLightningEnergy, encodeWeaponDamage, encodeArmorDamage, encodeEnergyAndSwTime,
    encodeHitTable,        encodeFireLimits,   encodeEnemyStats,  encodeTickSpeeds,
};

// Every field of the store into the writer's bytes, as a patch does.
inline void encodeAllTables(FieldStore& store, const AnchorSet& anchors, ByteWriter& writer) {
    for (const TableEncoder encode : kEncodeOrder) {
        encode(store, anchors, writer);
    }
}

} // namespace vexilon
