/*
 * Loads a ROM by path and passes the outcome to reportedLoad.
 */
#include "cli/loaded_rom.h"

namespace vexilon {

std::optional<LoadedRom> loadReported(const CliContext& context, const std::string& path) {
    return reportedLoad(context, path, loadRom(context.files, path));
}

} // namespace vexilon
