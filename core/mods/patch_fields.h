#pragma once

#include "core/flows/failure.h"
#include "core/flows/load_flow.h"
#include "core/mods/mod_fields.h"
#include "core/mods/patch_place.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vexilon {

// The ROM as an IPS or BPS patch (known by its content) makes it, applied in memory and loaded as
// a ROM's file would be; the ROM's own file is not touched. A patch made for the other revision
// is refused, or its fields are taken (as fieldsFromPatch takes them) and written into the ROM's
// bytes as "patch rom" writes them. Fails as placePatch, with PatchOfOtherRevision, or as
// encodeFields.
[[nodiscard]] Outcome<LoadedRom> patchedRom(const LoadedRom& rom,
                                            std::span<const std::uint8_t> patch,
                                            AcrossRevisions across = AcrossRevisions::Refuse);

// The fields that the patch changes in the ROM, as a mod under the patch's name: every field
// whose value the patched ROM holds differently, in id order, with the patched ROM's decimal text,
// and the bytes it changes outside both ROMs' stats counted. Of a patch made for the other
// revision, taken across, they are the fields it changes in a ROM of its own revision that holds
// this ROM's values (standInOf). Fails as placePatch, or with PatchOfOtherRevision.
[[nodiscard]] Outcome<ModFields> fieldsFromPatch(const LoadedRom& rom,
                                                 std::span<const std::uint8_t> patch,
                                                 std::string name,
                                                 AcrossRevisions across = AcrossRevisions::Refuse);

// Whether the failure is the patch's own, which patchFaultText tells whole, rather than the fault
// of the ROM it makes, which the load's message tells first.
[[nodiscard]] bool isFaultOfThePatch(Fault fault) noexcept;

// One line for a failure of the two above, under the patch's name: "mod.bps: " and the reader's
// reason or where the patch belongs, or that the patch makes a ROM that does not load.
[[nodiscard]] std::string patchFaultText(const Failure& failure, std::string_view name);

} // namespace vexilon
