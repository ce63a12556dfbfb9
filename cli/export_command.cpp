/*
 * Turns a ROM's fields, patched in memory first when a patch is named, into JSON or CSV on
 * standard output or in a file. The format and the output path are settled before loadWithPatch
 * runs, so a wrong option costs no load. Each way out reports its own trouble and ends in an exit
 * code.
 */
#include "cli/commands.h"

#include "cli/patched_rom.h"
#include "cli/tool_messages.h"
#include "core/files/document_files.h"
#include "core/flows/stats_flows.h"
#include "core/stats/field_export.h"
#include "core/stats/stats_input.h"

namespace vexilon {

int runExport(const ExportOptions& options, const CliContext& context) {
    // As apply reads a document, by its ending: "-o stats.csv" is CSV.
    const std::optional<StatsFormat> format =
        !options.format.empty() ? formatFromName(options.format)
                                : formatFromPath(options.output).value_or(StatsFormat::Json);
    // Only a format given by name can be missing here: without one, an output path whose ending
    // tells no format falls back to JSON.
    if (!format) {
        context.report(tool::formatUnknown(options.format));
        return kExitUsage;
    }
    if (!options.output.empty() && isRomItself(context.files, options.output, options.rom)) {
        context.report(tool::aboutFile(options.output, tool::kExportOutputIsRom));
        return kExitUsage;
    }
    if (!options.output.empty() && isRomItself(context.files, options.output, options.patch)) {
        context.report(tool::aboutFile(options.output, tool::kExportOutputIsPatch));
        return kExitUsage;
    }
    const Expected<LoadedRom, int> shown =
        loadWithPatch(context, options.rom, options.patch, acrossOf(options.acrossRevisions));
    if (!shown) {
        // loadWithPatch has reported the reason already and chosen the code, so a second message
        // would repeat it.
        return shown.error();
    }
    const LoadedRom& rom = *shown;
    if (options.output.empty()) {
        context.out << fieldsAs(rom.fields, rom.revision(), *format);
        return context.outputWritten() ? kExitSuccess : kExitFailure;
    }
    // "export stats", as the window writes it.
    const Outcome<void> written =
        writeStats(context.files, rom.fields, rom.state, options.rom, options.output, *format);
    if (written) {
        return kExitSuccess;
    }
    const Failure& failure = written.error();
    if (failure.fault == Fault::CantWriteStats) {
        context.report(tool::aboutFile(options.output, tool::kCantWriteFile, failure.reason));
        return kExitFailure;
    }
    // Other faults bring their own words and their own exit code from the table of faults.
    context.report(textWithReason(failure));
    return static_cast<int>(wordsOf(failure.fault).toolExit);
}

} // namespace vexilon
