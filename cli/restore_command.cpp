#include "cli/commands.h"

#include "core/flows/failure.h"
#include "core/flows/messages.h"
#include "core/flows/stopped_rewrite.h"

namespace vexilon {

int runRestore(const RestoreOptions& options, const CliContext& context) {
    const Outcome<std::string> restored = restoreRom(context.files, options.rom);
    if (!restored) {
        context.report(textWithReason(restored.error()));
        return kExitFailure;
    }
    context.out << messages::kRomRestored.text << *restored << '\n';
    return context.outputWritten() ? kExitSuccess : kExitFailure;
}

} // namespace vexilon
