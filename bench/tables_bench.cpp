/*
 * Times three jobs on their own: decoding the tables of an image into a store, encoding a store
 * back into bytes in memory, and making the label of each field id. Images, stores and the writer
 * are made before the timed loops, so only the table work counts.
 */
#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"
#include "core/rom/rom_revision.h"
#include "core/tables/field_catalog.h"
#include "core/tables/table_order.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace vexilon;

// A revision A image whose bytes are decimal digits, so every table reads back what it writes.
std::vector<std::uint8_t> digitImageBytes() {
    std::vector<std::uint8_t> bytes(revisionExtent(RomRevision::RevisionA));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The digits repeat every ten bytes: offset 23 holds 3.
        bytes[i] = static_cast<std::uint8_t>(i % 10);
    }
    return bytes;
}

void BM_DecodeAllTables(benchmark::State& state) {
    const RomImage image(digitImageBytes());
    FieldStore store;
    for (auto _ : state) {
        decodeAllTables(image, kAnchorsRevisionA, store);
        benchmark::DoNotOptimize(store.text(kLastFieldId).data());
    }
}
BENCHMARK(BM_DecodeAllTables);

void BM_EncodeAllTables(benchmark::State& state) {
    const RomImage image(digitImageBytes());
    FieldStore store;
    // Encoding reads its texts from the store, so the store is filled once here, before timing
    // starts.
    decodeAllTables(image, kAnchorsRevisionA, store);
    MemoryByteWriter writer(digitImageBytes());
    for (auto _ : state) {
        encodeAllTables(store, kAnchorsRevisionA, writer);
        // Keeps the compiler from dropping work whose result is otherwise unread.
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
