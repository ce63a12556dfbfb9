#include "cli/cli_context.h"

namespace vexilon {

void CliContext::report(std::string_view text) const {
    err << kToolName << ": " << text << '\n';
}

bool CliContext::outputWritten() const {
    if (out.flush()) {
        return true;
    }
    report("cant write standard output, what it shows is cut short");
    return false;
}

} // namespace vexilon
