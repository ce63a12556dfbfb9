/*
 * Settles a ROM whose rewrite was stopped, either keeping it as it is or restoring it, as the
 * option says.
 */
#include "cli/commands.h"

#include "core/flows/failure.h"
#include "core/flows/messages.h"
#include "core/flows/stopped_rewrite.h"

namespace vexilon {

int runRestore(const RestoreOptions& options, const CliContext& context) {
    const Outcome<std::string> settled = options.keep ? keepAsItIs(context.files, options.rom)
                                                      : restoreRom(context.files, options.rom);
    if (!settled) {
        context.report(textWithReason(settled.error()));
        return kExitFailure;
    }
    // The message has to follow the same choice as the call above; the text that call returned
    // completes the line.
    const FlowMessage& told = options.keep ? messages::kRomKept : messages::kRomRestored;
    context.out << told.text << *settled << '\n';
    return context.outputWritten() ? kExitSuccess : kExitFailure;
}

} // namespace vexilon
