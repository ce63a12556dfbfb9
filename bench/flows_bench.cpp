// A whole "view" and a whole "patch rom" of a ROM of full size, on in-memory files so that the
// disk's speed does not hide the program's own cost.
#include "bench/bench_rom.h"
#include "core/flows/load_flow.h"
#include "core/flows/patch_flow.h"
#include "tests/support/host_flows.h"
#include "tests/support/memory_file_service.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace vexilon;
using vexilon::testing::MemoryFileService;
using vexilon::testing::patchRom;
using vexilon::testing::viewRom;

const std::string kRomPath = "/roms/game.nes";
using bench::BenchHost;
using bench::romOfRevisionB;

void BM_ViewRom(benchmark::State& state) {
    MemoryFileService files;
    files.setFile(kRomPath, romOfRevisionB());
    BenchHost host(kRomPath);
    FieldStore store;
    RomState rom;
    for (auto _ : state) {
        viewRom(host, store, rom, files);
    }
}
BENCHMARK(BM_ViewRom);

void BM_PatchRom(benchmark::State& state) {
    MemoryFileService files;
    files.setFile(kRomPath, romOfRevisionB());
    BenchHost host(kRomPath);
    FieldStore store;
    RomState rom;
    viewRom(host, store, rom, files);
    for (auto _ : state) {
        patchRom(host, store, rom, files);
    }
}
BENCHMARK(BM_PatchRom);

} // namespace
