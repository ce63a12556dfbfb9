#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"
#include "core/rom/rom_revision.h"
#include "core/tables/armor_damage.h"
#include "core/tables/enemy_stats.h"
#include "core/tables/energy_and_sw_time.h"
#include "core/tables/field_catalog.h"
#include "core/tables/fire_limits.h"
#include "core/tables/hit_table.h"
#include "core/tables/lightning_energy.h"
#include "core/tables/tick_speeds.h"
#include "core/tables/weapon_damage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace vexilon;

// A revision A image whose bytes are decimal digits, so every table reads back what it writes.
std::vector<std::uint8_t> digitImageBytes() {
    std::vector<std::uint8_t> bytes(revisionExtent(RomRevision::RevisionA));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i % 10);
    }
    return bytes;
}

void decodeAll(const RomImage& image, const AnchorSet& anchors, FieldStore& store) {
    decodeTickSpeeds(image, anchors, store);
    decodeLightningEnergy(image, anchors, store);
    decodeWeaponDamage(image, anchors, store);
    decodeArmorDamage(image, anchors, store);
    decodeEnergyAndSwTime(image, anchors, store);
    decodeHitTable(image, anchors, store);
    decodeFireLimits(image, anchors, store);
    decodeEnemyStats(image, anchors, store);
}

void encodeAll(FieldStore& store, const AnchorSet& anchors, ByteWriter& writer) {
    encodeLightningEnergy(store, anchors, writer);
    encodeWeaponDamage(store, anchors, writer);
    encodeArmorDamage(store, anchors, writer);
    encodeEnergyAndSwTime(store, anchors, writer);
    encodeHitTable(store, anchors, writer);
    encodeFireLimits(store, anchors, writer);
    encodeEnemyStats(store, anchors, writer);
    encodeTickSpeeds(store, anchors, writer);
}

void BM_DecodeAllTables(benchmark::State& state) {
    const RomImage image(digitImageBytes());
    FieldStore store;
    for (auto _ : state) {
        decodeAll(image, kAnchorsRevisionA, store);
        benchmark::DoNotOptimize(store.text(kLastFieldId).data());
    }
}
BENCHMARK(BM_DecodeAllTables);

void BM_EncodeAllTables(benchmark::State& state) {
    const RomImage image(digitImageBytes());
    FieldStore store;
    decodeAll(image, kAnchorsRevisionA, store);
    MemoryByteWriter writer(digitImageBytes());
    for (auto _ : state) {
        encodeAll(store, kAnchorsRevisionA, writer);
        benchmark::DoNotOptimize(writer.bytes().data());
    }
}
BENCHMARK(BM_EncodeAllTables);

void BM_LabelEveryField(benchmark::State& state) {
    for (auto _ : state) {
        for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
            benchmark::DoNotOptimize(fieldLabel(id));
        }
    }
}
BENCHMARK(BM_LabelEveryField);

} // namespace
