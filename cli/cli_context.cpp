/*
 * Prefixes error lines with the tool's name, and flushes the output so that earlier failed writes
 * show too.
 */
#include "cli/cli_context.h"

#include "cli/tool_messages.h"

namespace vexilon {

void CliContext::report(std::string_view text) const {
    err << kToolName << ": " << text << '\n';
}

bool CliContext::outputWritten() const {
    if (out.flush()) {
        return true;
    }
    report(tool::kCantWriteOutput);
    return false;
}

} // namespace vexilon
