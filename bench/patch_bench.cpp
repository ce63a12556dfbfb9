#include "core/patch/bps_patch.h"
#include "core/patch/ips_patch.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace vexilon;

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

void BM_MakeIpsPatch(benchmark::State& state) {
    const BufferPair pair;
    for (auto _ : state) {
        benchmark::DoNotOptimize(makeIpsPatch(pair.source, pair.target));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRomSize));
}
BENCHMARK(BM_MakeIpsPatch);

void BM_MakeBpsPatch(benchmark::State& state) {
    const BufferPair pair;
    for (auto _ : state) {
        benchmark::DoNotOptimize(makeBpsPatch(pair.source, pair.target));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRomSize));
}
BENCHMARK(BM_MakeBpsPatch);

} // namespace
