#pragma once

#include "core/flows/failure.h"
#include "core/flows/load_flow.h"
#include "core/mods/mod_fields.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vexilon {

// The ROM as an IPS or BPS patch (known by its content) makes it, applied in memory and loaded as
// a ROM's file would be; the ROM's own file is not touched. Fails with PatchNotApplied and the
// reader's reason, or with the load's fault of the patched bytes.
[[nodiscard]] Outcome<LoadedRom> patchedRom(const LoadedRom& rom,
                                            std::span<const std::uint8_t> patch);

// The fields that the patch changes in the ROM, as a mod under the patch's name: every field
// whose value the patched ROM holds differently, in id order, with the patched ROM's decimal text,
// and the bytes it changes outside both ROMs' stats counted. Fails as patchedRom.
[[nodiscard]] Outcome<ModFields>
fieldsFromPatch(const LoadedRom& rom, std::span<const std::uint8_t> patch, std::string name);

// One line for a failure of the two above, under the patch's name: "mod.bps: " and the reader's
// reason, or that the patch makes a ROM that does not load.
[[nodiscard]] std::string patchFaultText(const Failure& failure, std::string_view name);

} // namespace vexilon
