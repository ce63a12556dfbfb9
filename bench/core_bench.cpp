#include "core/rom/encoding.h"
#include "core/rom/field_value.h"
#include "core/rom/rom_revision.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace vexilon;

void BM_ParseFieldValue(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseFieldValue("  $1F"));
        benchmark::DoNotOptimize(parseFieldValue("4294967295"));
    }
}
BENCHMARK(BM_ParseFieldValue);

void BM_DetectRevision(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(revisionExtent(RomRevision::RevisionB), 0);
    const RomImage image(bytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(detectRevision(image));
    }
}
BENCHMARK(BM_DetectRevision);

} // namespace
