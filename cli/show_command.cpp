#include "cli/commands.h"

#include "cli/patched_rom.h"
#include "cli/show_report.h"

namespace vexilon {

int runShow(const ShowOptions& options, const CliContext& context) {
    const ShownRom shown = loadWithPatch(context, options.rom, options.patch);
    if (!shown.rom) {
        return shown.exitCode;
    }
    writeShowReport(context.out, *shown.rom);
    return context.outputWritten() ? kExitSuccess : kExitFailure;
}

} // namespace vexilon
