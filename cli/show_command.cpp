#include "cli/commands.h"

#include "cli/loaded_rom.h"
#include "cli/patched_rom.h"
#include "cli/show_report.h"

namespace vexilon {

int runShow(const ShowOptions& options, const CliContext& context) {
    std::optional<LoadedRom> rom = LoadedRom::load(context, context.files, options.rom);
    if (!rom) {
        return kExitFailure;
    }
    if (!options.patch.empty()) {
        rom = loadPatched(context, *rom, options.patch);
        if (!rom) {
            return kExitUsage;
        }
    }
    writeShowReport(context.out, *rom);
    return context.outputWritten() ? kExitSuccess : kExitFailure;
}

} // namespace vexilon
