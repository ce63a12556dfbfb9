#pragma once

#include "cli/cli_context.h"
#include "cli/loaded_rom.h"
#include "core/flows/rom_state.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexilon {

// An IPS patch addresses 16 MiB; a BPS patch that spells out every byte of the largest ROM the
// tool loads is a little over that ROM's size. A larger file is no patch and is not read.
inline constexpr std::int64_t kMaxPatchFileSize = 2 * kMaxRomFileSize;

// The ROM as the patch would make it, applied in memory and loaded by the "view" flow as if it
// were the ROM's own file; the ROM's file is not touched. On failure the reason has been reported
// under the patch's name, and nothing is returned.
[[nodiscard]] std::optional<LoadedRom> loadPatched(const CliContext& context, const LoadedRom& rom,
                                                   const std::string& patchPath,
                                                   std::span<const std::uint8_t> patch);

// Reads the patch file, as a document the user hands in, and applies it as above.
[[nodiscard]] std::optional<LoadedRom> loadPatched(const CliContext& context, const LoadedRom& rom,
                                                   const std::string& patchPath);

} // namespace vexilon
