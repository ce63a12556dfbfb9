#pragma once

#include "cli/cli_context.h"
#include "core/mods/patch_place.h"

#include <string>
#include <vector>

namespace vexilon {

struct ShowOptions {
    std::string rom;
    // Empty: the ROM as it is.
    std::string patch;
    // A patch made for the other revision gives its fields by id instead of being refused.
    bool acrossRevisions = false;
};

struct ExportOptions {
    std::string rom;
    // Empty: taken from the ending of the output's name, JSON where it tells neither.
    std::string format;
    std::string output;
    std::string patch;
    bool acrossRevisions = false;
};

struct ApplyOptions {
    std::string rom;
    // Stats documents and patches in any mix, combined field by field.
    std::vector<std::string> stats;
    // Empty: taken from the ending of each stats file's name.
    std::string format;
    std::string output;
    std::string ips;
    std::string bps;
    bool dryRun = false;
    // A field that inputs set to different values takes the later input's instead of stopping.
    bool preferLast = false;
    // Patches made for the other revision give their fields by id instead of being refused.
    bool acrossRevisions = false;
};

struct DiffOptions {
    std::string romA;
    std::string romB;
    // The patch that makes ROM_A's stats into ROM_B's, written when a name is given.
    std::string ips;
    std::string bps;
    bool acrossRevisions = false;
};

[[nodiscard]] constexpr AcrossRevisions acrossOf(bool acrossRevisions) noexcept {
    return acrossRevisions ? AcrossRevisions::TakeFields : AcrossRevisions::Refuse;
}

struct RestoreOptions {
    std::string rom;
    // Forget the stopped patch and leave ROM as it left it, instead of putting the backup back.
    bool keep = false;
};

// Each returns the exit code; every fault has been reported on the context's error stream.
[[nodiscard]] int runShow(const ShowOptions& options, const CliContext& context);
[[nodiscard]] int runExport(const ExportOptions& options, const CliContext& context);
[[nodiscard]] int runApply(const ApplyOptions& options, const CliContext& context);
[[nodiscard]] int runDiff(const DiffOptions& options, const CliContext& context);
[[nodiscard]] int runRestore(const RestoreOptions& options, const CliContext& context);

} // namespace vexilon
