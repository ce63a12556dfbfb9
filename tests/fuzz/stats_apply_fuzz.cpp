// Any stats document, JSON or CSV, applied to a ROM in memory: the tool answers with one of its
// exit codes and a reason for any failure, never touches the ROM unless patching it in place,
// and -o, --ips and --bps all give what the patch in place gives, while --dry-run writes nothing.
//
// Input: a control byte (bit 0 CSV instead of JSON, bit 4 revision B, bits 1 to 3 the mode),
// then the document.
#include "cli/cli_app.h"
#include "tests/cli/cli_harness.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/patch/patch_appliers.h"
#include "tests/support/memory_file_service.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

using namespace vexilon;
using fuzz::require;
using testing::MemoryFileService;

namespace {

const std::string kRomPath = "/roms/game.nes";
const std::string kOutputPath = "/roms/out";

enum class Mode { InPlace, Output, DryRun, Ips, Bps };
constexpr std::array<const char*, 5> kModeOptions{"", "-o", "--dry-run", "--ips", "--bps"};

struct ApplyRun {
    int code = -1;
    std::string err;
    MemoryFileService files;
};

ApplyRun apply(const std::vector<std::uint8_t>& rom, const std::string& statsPath,
               const std::string& document, Mode mode) {
    ApplyRun run;
    run.files.setFile(kRomPath, rom);
    run.files.setFile(statsPath, std::vector<std::uint8_t>(document.begin(), document.end()));
    std::vector<std::string> args{"apply", kRomPath, statsPath};
    if (mode == Mode::DryRun) {
        args.emplace_back(kModeOptions[static_cast<std::size_t>(mode)]);
    } else if (mode != Mode::InPlace) {
        args.insert(args.end(), {kModeOptions[static_cast<std::size_t>(mode)], kOutputPath});
    }
    std::ostringstream out;
    std::ostringstream err;
    const CliContext context{out, err, run.files};
    run.code = runCli(args, context);
    run.err = err.str();
    return run;
}

// The ROM with the output file applied to it, as another patching tool would make it.
std::vector<std::uint8_t> applied(Mode mode, const std::vector<std::uint8_t>& output,
                                  std::vector<std::uint8_t> rom) {
    try {
        switch (mode) {
        case Mode::Ips:
            (void)testing::applyIps(output, rom);
            return rom;
        case Mode::Bps:
            return testing::applyBps(output, rom);
        default:
            return output;
        }
    } catch (const std::exception& e) {
        require(false, e.what());
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::vector<std::uint8_t>, 2> kRoms{
        testing::scrambledRom(RomRevision::RevisionA).bytes(),
        testing::scrambledRom(RomRevision::RevisionB).bytes()};
    const std::uint8_t control = size > 0 ? data[0] : 0;
    const std::string document(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                               size > 0 ? size - 1 : 0);
    const std::string statsPath = (control & 1) != 0 ? "/stats/fields.csv" : "/stats/fields.json";
    const std::vector<std::uint8_t>& rom = kRoms[(control >> 4) & 1];
    const auto mode = static_cast<Mode>(((control >> 1) & 7) % kModeOptions.size());

    const ApplyRun inPlace = apply(rom, statsPath, document, Mode::InPlace);
    require(inPlace.code >= 0 && inPlace.code <= 2, "the exit code is 0, 1 or 2");
    require(inPlace.code == 0 || !inPlace.err.empty(), "a failure says why");
    const std::vector<std::uint8_t> patched = *inPlace.files.file(kRomPath);
    if (inPlace.code != 0) {
        require(patched == rom, "a failed apply leaves the ROM as it was");
    }
    if (mode == Mode::InPlace) {
        return 0;
    }

    const ApplyRun other = apply(rom, statsPath, document, mode);
    require(other.code == inPlace.code, "every mode fails or succeeds as the patch in place");
    require(*other.files.file(kRomPath) == rom, "only a patch in place changes the ROM");
    const auto output = other.files.file(kOutputPath);
    require(output.has_value() == (other.code == 0 && mode != Mode::DryRun),
            "an output is written exactly when the apply succeeds, and never by --dry-run");
    if (output) {
        require(applied(mode, *output, rom) == patched,
                "the output gives the ROM that the patch in place gives");
    }
    return 0;
}
