#pragma once

#include "core/flows/failure.h"
#include "core/flows/load_flow.h"
#include "core/rom/rom_revision.h"

#include <cstdint>
#include <span>

namespace vexilon {

// What to do with a patch made for the other revision than the ROM's.
enum class AcrossRevisions {
    // Refused with PatchOfOtherRevision.
    Refuse,
    // Its fields taken by id: the values it gives a ROM of its own revision that holds this ROM's
    // values, set in the same fields of this ROM.
    TakeFields,
};

// The ROM as the patch makes it, and the revision the patch was made for.
struct PlacedPatch {
    LoadedRom patched;
    RomRevision madeFor;
};

// Applies the patch to the ROM in memory and tells which revision it was made for: a BPS patch
// by its source's CRC-32, which must be the ROM's (a BPS patch of another ROM is refused, with the
// note that it needs the clean ROM it was made from); an IPS patch by where its records fall, on
// the other revision's stats when more of its bytes lie inside that revision's stat bytes than
// inside the ROM's. Fails with PatchNotApplied and the reader's reason, with the load's fault of
// the patched bytes, or with PatchTurnsRevision ("turns revision A into revision B") for a patch
// that rewrites the signature, which no stats mod does.
[[nodiscard]] Outcome<PlacedPatch> placePatch(const LoadedRom& rom,
                                              std::span<const std::uint8_t> patch);

// A ROM of the revision given that holds the ROM's values: its bytes with that revision's
// signature and every field encoded at that revision's anchors. What a patch of that revision is
// read against when its fields are taken into the ROM.
[[nodiscard]] Outcome<LoadedRom> standInOf(const LoadedRom& rom, RomRevision revision);

// The PatchOfOtherRevision failure of a patch made for the revision given: "made for revision A;
// the rom is revision B".
[[nodiscard]] Failure madeForOtherRevision(RomRevision madeFor, RomRevision rom);

} // namespace vexilon
