/*
 * Turns a load's outcome into an optional ROM and reports the fault on the way, so that callers
 * only test for a value.
 */
#include "cli/loaded_rom.h"

namespace vexilon {

std::optional<LoadedRom> reportedLoad(const CliContext& context, Outcome<LoadedRom> outcome) {
    if (!outcome) {
        context.report(textWithReason(outcome.error()));
        return std::nullopt;
    }
    return std::move(*outcome);
}

std::optional<LoadedRom> loadReported(const CliContext& context, const std::string& path) {
    return reportedLoad(context, loadRom(context.files, path));
}

} // namespace vexilon
