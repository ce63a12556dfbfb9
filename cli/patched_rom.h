#pragma once

#include "cli/cli_context.h"
#include "cli/loaded_rom.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexilon {

// The ROM as the patch would make it, applied in memory and loaded by the "view" flow as if it
// were the ROM's own file; the ROM's file is not touched. On failure the reason has been reported
// under the patch's name, and nothing is returned.
[[nodiscard]] std::optional<LoadedRom> loadPatched(const CliContext& context, const LoadedRom& rom,
                                                   const std::string& patchPath,
                                                   std::span<const std::uint8_t> patch);

// Reads the patch file and applies it as above.
[[nodiscard]] std::optional<LoadedRom> loadPatched(const CliContext& context, const LoadedRom& rom,
                                                   const std::string& patchPath);

} // namespace vexilon
