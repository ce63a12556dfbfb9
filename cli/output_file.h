#pragma once

#include "cli/cli_context.h"
#include "core/files/document_files.h"

#include <cstdint>
#include <span>
#include <string>

namespace vexilon {

// Writes the file whole or not at all; reports the failure and returns false.
[[nodiscard]] bool writeOutputFile(const CliContext& context, const std::string& path,
                                   std::span<const std::uint8_t> content);

} // namespace vexilon
