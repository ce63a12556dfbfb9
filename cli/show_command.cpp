/*
 * Prints the report of a ROM, patched in memory when a patch is given; a failed load ends with the
 * code loadWithPatch chose.
 */
#include "cli/commands.h"

#include "cli/patched_rom.h"
#include "cli/show_report.h"

namespace vexilon {

int runShow(const ShowOptions& options, const CliContext& context) {
    const Expected<LoadedRom, int> shown =
        loadWithPatch(context, options.rom, options.patch, acrossOf(options.acrossRevisions));
    if (!shown) {
        return shown.error();
    }
    writeShowReport(context.out, *shown);
    return context.outputWritten() ? kExitSuccess : kExitFailure;
}

} // namespace vexilon
