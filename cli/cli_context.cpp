#include "cli/cli_context.h"

namespace vexilon {

void CliContext::report(std::string_view text) const {
    err << kToolName << ": " << text << '\n';
}

} // namespace vexilon
