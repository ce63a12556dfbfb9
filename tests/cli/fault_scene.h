#pragma once

// The built tool run whole under the system-call fault library, for the tests that fail, stop or
// swap its calls one at a time. The test's target defines VEXILON_STATS_BINARY and
// VEXILON_FAULTS_LIBRARY.
#include "core/flows/messages.h"
#include "tests/cli/cli_harness.h"
#include "tests/flows/file_snapshot.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vexilon::testing {

// The tool run whole, with the system-call fault library in front of libc. Only calls on files
// in the ROM's folder are counted and failed, so the stats file and the backups in the state
// folder go through untouched unless a case puts them there.
struct FaultScene {
    FaultScene() {
        std::filesystem::permissions(romDir.path(), std::filesystem::perms::all &
                                                        ~std::filesystem::perms::others_write &
                                                        ~std::filesystem::perms::group_write);
        std::filesystem::permissions(otherDir.path(), std::filesystem::perms::owner_all |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::group_exec |
                                                          std::filesystem::perms::others_read |
                                                          std::filesystem::perms::others_exec);
        rom = (romDir / "rom.nes").string();
        writeFileBytes(rom, scrambledRom(RomRevision::RevisionA).bytes());
        original = readFileBytes(rom);
        stats = (otherDir / "stats.json").string();
        // Fields far apart, so that an in-place patch writes several ranges.
        writeText(stats, R"({"fields": [{"id": 58, "value": 42}, {"id": 150, "value": 3},
                                        {"id": 280, "value": 9}]})");
        args = {VEXILON_STATS_BINARY, "apply", rom, stats};
        clean = {"rom.nes"};
    }

    [[nodiscard]] std::vector<std::string> environment(const std::string& faults) const {
        std::string all = baseFaults;
        all += !all.empty() && !faults.empty() ? "," : "";
        all += faults;
        std::vector<std::string> variables{"LD_PRELOAD=" VEXILON_FAULTS_LIBRARY,
                                           "ASAN_OPTIONS=verify_asan_link_order=0",
                                           "VEXILON_FAULT_SCOPE=" + romDir.path().string(),
                                           "VEXILON_FAULTS=" + all,
                                           "VEXILON_FAULT_COUNTS=" + (otherDir / "counts").string(),
                                           "VEXILON_FAULT_TRACE=" + (otherDir / "trace").string(),
                                           "XDG_STATE_HOME=" + (otherDir / "state").string()};
        variables.insert(variables.end(), moreVariables.begin(), moreVariables.end());
        return variables;
    }

    [[nodiscard]] ProcessResult run(const std::string& faults = "") const {
        return runProcess(prefix.empty() ? args : joined(), environment(faults));
    }

    // How often each kind of call reached the ROM's folder in the last run.
    [[nodiscard]] std::map<std::string, int> counts() const {
        std::map<std::string, int> counted;
        std::ifstream file(otherDir / "counts");
        std::string call;
        int count = 0;
        while (file >> call >> count) {
            counted[call] = count;
        }
        return counted;
    }

    // The calls of the last run, in order, each as the kinds it was counted as.
    [[nodiscard]] std::vector<std::string> trace() const {
        std::vector<std::string> calls;
        std::ifstream file(otherDir / "trace");
        for (std::string line; std::getline(file, line);) {
            calls.push_back(line.substr(line.find(' ') + 1) + " ");
        }
        return calls;
    }

    // The file the patch goes to.
    [[nodiscard]] const std::string& target() const { return output.empty() ? rom : output; }

    [[nodiscard]] std::vector<std::string> joined() const {
        std::vector<std::string> all = prefix;
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    TempDir romDir;
    TempDir otherDir;
    std::string rom;
    std::string stats;
    std::string output;              // the -o file, when the route writes a new file
    std::vector<std::string> prefix; // such as setpriv and its options
    std::string baseFaults;          // what the route itself makes fail, in every run
    std::vector<std::string> args;
    std::vector<std::uint8_t> original;
    std::vector<std::string> clean; // the ROM folder's names after every run, but a new file
    std::vector<std::string> moreVariables;
};

// The route that rewrites the ROM in place: a second name for it, which a new copy would part
// from it.
inline void rewriteInPlace(FaultScene& s) {
    std::filesystem::create_hard_link(s.rom, s.romDir / "link.nes");
    s.clean = {"link.nes", "rom.nes"};
}

// The number of the first call in the trace, counted from 1, that holds the text; 0 for none.
inline int firstCall(const std::vector<std::string>& trace, const std::string& text) {
    const auto found = std::ranges::find_if(
        trace, [&](const std::string& call) { return call.find(text) != std::string::npos; });
    return found == trace.end() ? 0 : static_cast<int>(found - trace.begin()) + 1;
}

inline int lastCall(const std::vector<std::string>& trace, const std::string& text) {
    for (std::size_t n = trace.size(); n > 0; --n) {
        if (trace[n - 1].find(text) != std::string::npos) {
            return static_cast<int>(n);
        }
    }
    return 0;
}

inline int filesUnder(const std::filesystem::path& folder) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    return files;
}

// The backup that the tool's refusal names, when it refuses a ROM that an earlier patch left half
// rewritten.
inline std::optional<std::string> stoppedBackup(const std::string& err, const std::string& rom) {
    const std::string head = "vexilon-stats: " + std::string(messages::kRewriteStoppedOf) + rom +
                             std::string(messages::kRewriteStoppedWhile);
    const std::string tail = std::string(messages::kRewriteStoppedKept) + "\n";
    if (!err.starts_with(head) || !err.ends_with(tail) || err.size() <= head.size() + tail.size()) {
        return std::nullopt;
    }
    return err.substr(head.size(), err.size() - head.size() - tail.size());
}

} // namespace vexilon::testing
