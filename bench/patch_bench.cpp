#include "bench/paired_timing.h"
#include "core/patch/bps_patch.h"
#include "core/patch/ips_patch.h"
#include "tests/patch/stats_change.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace vexilon;
using bench::PairedTiming;
using testing::ChangeScope;

constexpr std::size_t kRomSize = 128 * 1024;

// A ROM-sized pair with edits spread like a stats patch: short runs every few hundred bytes.
struct BufferPair {
    std::vector<std::uint8_t> source;
    std::vector<std::uint8_t> target;

    BufferPair() : source(kRomSize) {
        std::uint32_t state = 1;
        for (std::uint8_t& byte : source) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        target = source;
        for (std::size_t offset = 0; offset + 3 < kRomSize; offset += 331) {
            target[offset] ^= 0xFF;
            target[offset + 3] ^= 0x0F;
        }
    }
};

// The least a writer must do is read both buffers once. memcmp of the pair itself would stop at
// the first difference, so the limit compares the source with an equal copy, end to end.
template <typename Writer>
void writerAgainstMemcmp(benchmark::State& state, Writer write) {
    const BufferPair pair;
    const std::vector<std::uint8_t> copy = pair.source;
    PairedTiming timing;
    for (auto _ : state) {
        timing.action(state, [&] { benchmark::DoNotOptimize(write(pair.source, pair.target)); });
        timing.limit([&] {
            benchmark::DoNotOptimize(std::memcmp(pair.source.data(), copy.data(), kRomSize));
        });
    }
    timing.report(state);
    state.SetBytesProcessed(state.iterations() * std::int64_t{kRomSize});
}

void BM_MakeIpsPatch(benchmark::State& state) {
    writerAgainstMemcmp(state, makeIpsPatch);
}
BENCHMARK(BM_MakeIpsPatch)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_MakeBpsPatch(benchmark::State& state) {
    writerAgainstMemcmp(state, makeBpsPatch);
}
BENCHMARK(BM_MakeBpsPatch)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The patch of a stats edit on a ROM of either revision, with its size in bytes as the counter
// "patch_bytes": argument 0 is the revision (0 A, 1 B), argument 1 the scope (0 one field, 1 the
// armor damage table, 2 all 223 fields).
template <MadePatch (*makePatch)(std::span<const std::uint8_t>, std::span<const std::uint8_t>)>
void BM_StatsPatch(benchmark::State& state) {
    const RomRevision revision =
        state.range(0) == 0 ? RomRevision::RevisionA : RomRevision::RevisionB;
    const auto scope = static_cast<ChangeScope>(state.range(1));
    const testing::StatsChange change = testing::statsChange(revision, scope);
    std::size_t size = 0;
    for (auto _ : state) {
        MadePatch patch = makePatch(change.source, change.target);
        size = patch.value().size();
        benchmark::DoNotOptimize(patch);
    }
    state.counters["patch_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_StatsPatch<makeIpsPatch>)
    ->Name("BM_StatsIpsPatch")
    ->ArgNames({"revision", "scope"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}});
BENCHMARK(BM_StatsPatch<makeBpsPatch>)
    ->Name("BM_StatsBpsPatch")
    ->ArgNames({"revision", "scope"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}});

} // namespace
