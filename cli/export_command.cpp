#include "cli/commands.h"

#include "cli/output_file.h"
#include "cli/patched_rom.h"
#include "cli/tool_messages.h"
#include "core/stats/field_export.h"
#include "core/stats/stats_input.h"

namespace vexilon {

int runExport(const ExportOptions& options, const CliContext& context) {
    // As apply reads a document, by its ending: "-o stats.csv" is CSV.
    const std::optional<StatsFormat> format =
        !options.format.empty() ? formatFromName(options.format)
                                : formatFromPath(options.output).value_or(StatsFormat::Json);
    if (!format) {
        context.report(tool::formatUnknown(options.format));
        return kExitUsage;
    }
    if (!options.output.empty() && context.files.isSameFile(options.output, options.rom)) {
        context.report(tool::aboutFile(options.output, tool::kExportOutputIsRom));
        return kExitUsage;
    }
    if (!options.output.empty() && !options.patch.empty() &&
        context.files.isSameFile(options.output, options.patch)) {
        context.report(tool::aboutFile(options.output, tool::kExportOutputIsPatch));
        return kExitUsage;
    }
    const Expected<LoadedRom, int> shown =
        loadWithPatch(context, options.rom, options.patch, acrossOf(options.acrossRevisions));
    if (!shown) {
        return shown.error();
    }
    const LoadedRom& rom = *shown;
    const std::string text = fieldsAs(rom.fields, rom.revision(), *format);
    if (options.output.empty()) {
        context.out << text;
        return context.outputWritten() ? kExitSuccess : kExitFailure;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return writeOutputFile(context, options.output, {bytes, text.size()}) ? kExitSuccess
                                                                          : kExitFailure;
}

} // namespace vexilon
