#pragma once

#include "cli/cli_context.h"
#include "cli/loaded_rom.h"
#include "core/flows/rom_state.h"
#include "core/mods/mod_file.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexilon {

// A failure of the patch at patchPath, or of the ROM it makes, in the tool's words: the patched
// ROM's own fault first, then the patch's under its name, with the option that takes a patch of
// the other revision.
void reportPatchFault(const CliContext& context, const std::string& patchPath,
                      const Failure& failure);

// The ROM as the patch would make it, applied in memory and loaded as the ROM's own file would
// be; the ROM's file is not touched. On failure the reason has been reported
// under the patch's name, and nothing is returned.
[[nodiscard]] std::optional<LoadedRom> loadPatched(const CliContext& context, const LoadedRom& rom,
                                                   const std::string& patchPath,
                                                   std::span<const std::uint8_t> patch,
                                                   AcrossRevisions across);

// The ROM the path names, loaded, and patched in memory as above when a patch path is given: what
// show and export tell of; the patch file is read as a document the user hands in. When there is
// none, the reason has been reported and the failure is the exit code: kExitFailure when the ROM
// did not load or memory ran short, kExitUsage when the patch did not apply.
[[nodiscard]] Expected<LoadedRom, int> loadWithPatch(const CliContext& context,
                                                     const std::string& romPath,
                                                     const std::string& patchPath,
                                                     AcrossRevisions across);

} // namespace vexilon
