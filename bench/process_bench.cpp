// The programs as a user runs them, each start to end as a whole process, against the least a
// program does for the same visible work: "export" against a C++ program that prints one line,
// "apply" of 20 fields against a bare safe write of the same file, and the editor's time to a
// visible window against a plain Qt program that shows the same controls. The two run in turns
// on the same files; "ratio" is the median of the one over the median of the other.
#include "bench/bench_rom.h"
#include "bench/paired_timing.h"
#include "bench/whole_process.h"
#include "core/rom/field_id.h"

#ifdef VEXILON_EDITOR_PATH
#include "bench/private_display.h"
#endif

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vexilon;
using bench::PairedTiming;
using bench::runToEnd;

// A folder of its own under the system's temporary folder, removed at the end.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "vexilon-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(m_path); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    // Writes the file into the folder and returns its path.
    std::string write(const std::string& name, std::string_view bytes) const {
        const std::string path = (m_path / name).string();
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::ssize(bytes));
        return path;
    }
    [[nodiscard]] std::string path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

std::string romBytes() {
    const std::vector<std::uint8_t> rom = bench::romOfRevisionB();
    return {rom.begin(), rom.end()};
}

// The first 20 fields, the weapon damage values, set to a value each: the image holds 5 in
// every one, and 5 and 6 both lie inside their bounds.
std::string twentyFields(int value) {
    std::string json = "{\"fields\": [";
    for (FieldId id = kFirstFieldId; id < kFirstFieldId + 20; ++id) {
        json += (id == kFirstFieldId ? "" : ", ");
        json += "{\"id\": " + std::to_string(id) + ", \"value\": " + std::to_string(value) + "}";
    }
    return json + "]}\n";
}

// Both programs once before the figures, so that the first run's cold caches count for neither;
// then a run of each in turns. Each run gives the seconds it took.
void pairRuns(benchmark::State& state, const std::function<double()>& action,
              const std::function<double()>& limit) {
    (void)action();
    (void)limit();
    PairedTiming timing;
    for (auto _ : state) {
        timing.actionTook(state, action());
        timing.limitTook(limit());
    }
    timing.report(state);
}

void BM_ExportAgainstMinimalProgram(benchmark::State& state) {
    const BenchFolder folder;
    const std::string rom = folder.write("game.nes", romBytes());
    pairRuns(
        state,
        [&] {
            return runToEnd({VEXILON_TOOL_PATH, "export", rom});
        },
        [] { return runToEnd({BENCH_MINIMAL_PRINT_PATH}); });
}
BENCHMARK(BM_ExportAgainstMinimalProgram)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Each apply sets the 20 fields to the other value, so that every run changes the file.
void BM_ApplyAgainstSafeWrite(benchmark::State& state) {
    const BenchFolder folder;
    const std::string rom = folder.write("game.nes", romBytes());
    const std::string stats[] = {folder.write("six.json", twentyFields(6)),
                                 folder.write("five.json", twentyFields(5))};
    int runs = 0;
    pairRuns(
        state,
        [&] {
            return runToEnd({VEXILON_TOOL_PATH, "apply", rom, stats[runs++ % 2]});
        },
        [&] {
            return runToEnd({BENCH_SAFE_WRITE_PATH, folder.path(), "game.nes"});
        });
}
BENCHMARK(BM_ApplyAgainstSafeWrite)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#ifdef VEXILON_EDITOR_PATH
// From the start of the program until its window's first frame is drawn; the program is then
// killed, and its way out is in neither figure.
void BM_WindowAgainstPlainQtProgram(benchmark::State& state) {
    try {
        bench::PrivateDisplay display;
        const auto shown = [&display](const char* program) {
            return display.secondsToFirstFrame({program});
        };
        pairRuns(
            state, [&] { return shown(VEXILON_EDITOR_PATH); },
            [&] { return shown(BENCH_PLAIN_WINDOW_PATH); });
    } catch (const std::runtime_error& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_WindowAgainstPlainQtProgram)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
