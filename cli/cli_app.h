#pragma once

#include "cli/cli_context.h"

#include <string>
#include <vector>

namespace vexilon {

// Parses the arguments (without the program's name) and runs the command they name; returns the
// exit code. Help and the version go to the output stream, every fault to the error stream.
[[nodiscard]] int runCli(const std::vector<std::string>& args, const CliContext& context);

} // namespace vexilon
