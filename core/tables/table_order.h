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

// Every stat table laid out in runs, in the order in which a patch encodes them after the
// lightning energy use, which has a layout of its own and comes first: the tick speeds last.
inline constexpr std::array<const TableLayout*, 7> kTableLayouts{
    &kWeaponDamageLayout, &kArmorDamageLayout, &kEnergyAndSwTimeLayout, &kHitTableLayout,
    &kFireLimitsLayout,   &kEnemyStatsLayout,  &kTickSpeedsLayout,
};

// Visits every table in the order a load decodes them: the tick speeds first, then the lightning
// energy use and the others in the list's order, so the fields fill as 280, 279, 278, then 58 to
// 277.
template <class OnLayout, class OnLightning>
void forEachTableInLoadOrder(OnLayout&& onLayout, OnLightning&& onLightning) {
    onLayout(*kTableLayouts.back());
    onLightning();
    for (std::size_t i = 0; i + 1 < kTableLayouts.size(); ++i) {
        onLayout(*kTableLayouts[i]);
    }
}

// Every table of the image into the store, as a load does once the revision is known.
inline void decodeAllTables(const RomImage& image, const AnchorSet& anchors, FieldStore& store) {
    forEachTableInLoadOrder(
        [&](const TableLayout& layout) { decodeLayout(layout, image, anchors, store); },
        [&] { decodeLightningEnergy(image, anchors, store); });
}

// Calls visit(id) for every field, in the order a load sets them.
template <class Visit>
void forEachFieldInLoadOrder(Visit&& visit) {
    forEachTableInLoadOrder(
        [&](const TableLayout& layout) {
            forEachDecodedField(layout,
                                [&](const TableRun& run, int k) { visit(run.firstField + k); });
        },
        [&] { visit(lightningEnergyLayout().field); });
}

// Every field of the store into the writer's bytes, as a patch does: the lightning energy use,
// then the list's order.
inline void encodeAllTables(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer) {
    encodeLightningEnergy(store, anchors, writer);
    for (const TableLayout* layout : kTableLayouts) {
        encodeLayout(*layout, store, anchors, writer);
    }
}

} // namespace vexilon
