// "view" and "patch rom" on real files, each against the least the machine must do for the same
// file: for a view, open, size, read whole and close; for a patch, the same bytes written safely
// (a new file beside it, written, synced, renamed over it, and the folder synced).
#include "bench/bench_rom.h"
#include "bench/paired_timing.h"
#include "core/flows/load_flow.h"
#include "core/flows/patch_flow.h"
#include "tests/support/host_flows.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vexilon;
using bench::BenchHost;
using bench::PairedTiming;
using vexilon::testing::patchRom;
using vexilon::testing::viewRom;

void check(bool done, const char* what) {
    if (!done) {
        throw std::runtime_error(std::string(what) + " failed");
    }
}

// A folder of its own under the system's temporary folder, holding the ROM, removed at the end.
class RomFolder {
public:
    explicit RomFolder(std::span<const std::uint8_t> rom) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexilon-bench-XXXXXX");
        check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
        m_folder = pattern;
        m_rom = (m_folder / "game.nes").string();
        writeSafely(m_rom, rom);
    }
    ~RomFolder() { std::filesystem::remove_all(m_folder); }
    RomFolder(const RomFolder&) = delete;
    RomFolder& operator=(const RomFolder&) = delete;

    [[nodiscard]] const std::string& rom() const noexcept { return m_rom; }

    // Replaces the file with the bytes as a careful program must at the least.
    void writeSafely(const std::string& path, std::span<const std::uint8_t> bytes) const {
        const std::string temp = path + ".new";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        check(fd >= 0, "open");
        check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
              "write");
        check(::fsync(fd) == 0, "fsync");
        check(::close(fd) == 0, "close");
        check(::rename(temp.c_str(), path.c_str()) == 0, "rename");
        const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        check(folder >= 0 && ::fsync(folder) == 0 && ::close(folder) == 0, "folder fsync");
    }

private:
    std::filesystem::path m_folder;
    std::string m_rom;
};

// The whole file read into memory of its own, which a load cannot do with less.
std::unique_ptr<std::uint8_t[]> readRaw(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    check(fd >= 0, "open");
    struct stat status {};
    check(::fstat(fd, &status) == 0, "fstat");
    const auto size = static_cast<std::size_t>(status.st_size);
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    check(::pread(fd, bytes.get(), size, 0) == static_cast<ssize_t>(size), "pread");
    check(::close(fd) == 0, "close");
    return bytes;
}

// Argument: the file's size in bytes.
void BM_ViewAgainstRawRead(benchmark::State& state) {
    const RomFolder folder(bench::romOfRevisionB(static_cast<std::size_t>(state.range(0))));
    const std::unique_ptr<FileService> files = makePlatformFileService();
    BenchHost host(folder.rom());
    PairedTiming timing;
    // Each side's memory is given back outside its timing, as the load's image outlives it.
    for (auto _ : state) {
        FieldStore store;
        RomState rom;
        std::unique_ptr<std::uint8_t[]> raw;
        timing.action(state, [&] { viewRom(host, store, rom, *files); });
        timing.limit([&] { raw = readRaw(folder.rom()); });
        benchmark::DoNotOptimize(raw.get());
    }
    timing.report(state);
}
BENCHMARK(BM_ViewAgainstRawRead)
    ->Arg(bench::kGameRomSize)
    ->Arg(16 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Argument: the file's size in bytes. Every patch writes the same values, so the file the bare
// write replaces holds what the next patch expects.
void BM_PatchAgainstSafeWrite(benchmark::State& state) {
    const RomFolder folder(bench::romOfRevisionB(static_cast<std::size_t>(state.range(0))));
    const std::unique_ptr<FileService> files = makePlatformFileService();
    BenchHost host(folder.rom());
    FieldStore store;
    RomState rom;
    viewRom(host, store, rom, *files);
    patchRom(host, store, rom, *files);
    const std::vector<std::uint8_t> patched = *(*files->openForReading(folder.rom()))->readWhole();
    PairedTiming timing;
    for (auto _ : state) {
        timing.action(state, [&] { patchRom(host, store, rom, *files); });
        timing.limit([&] { folder.writeSafely(folder.rom(), patched); });
        // The bare write put a new file in the ROM's place, which a patch rightly refuses to
        // overwrite until the file is viewed again; the view is not timed.
        viewRom(host, store, rom, *files);
    }
    timing.report(state);
}
BENCHMARK(BM_PatchAgainstSafeWrite)
    ->Arg(bench::kGameRomSize)
    ->Arg(16 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
