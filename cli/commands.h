#pragma once

#include "cli/cli_context.h"

#include <string>

namespace vexilon {

struct ShowOptions {
    std::string rom;
    // Empty: the ROM as it is.
    std::string patch;
};

struct ExportOptions {
    std::string rom;
    // Empty: taken from the ending of the output's name, JSON where it tells neither.
    std::string format;
    std::string output;
    std::string patch;
};

struct ApplyOptions {
    std::string rom;
    std::string stats;
    // Empty: taken from the ending of the stats file's name.
    std::string format;
    std::string output;
    std::string ips;
    std::string bps;
    bool dryRun = false;
};

struct DiffOptions {
    std::string romA;
    std::string romB;
};

// Each returns the exit code; every fault has been reported on the context's error stream.
[[nodiscard]] int runShow(const ShowOptions& options, const CliContext& context);
[[nodiscard]] int runExport(const ExportOptions& options, const CliContext& context);
[[nodiscard]] int runApply(const ApplyOptions& options, const CliContext& context);
[[nodiscard]] int runDiff(const DiffOptions& options, const CliContext& context);

} // namespace vexilon
