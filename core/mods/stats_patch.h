#pragma once

#include "core/flows/failure.h"
#include "core/flows/load_flow.h"
#include "core/patch/patch_kind.h"
#include "core/rom/field_store.h"

#include <cstdint>
#include <vector>

namespace vexilon {

// ROM A with ROM B's stats and A's every other byte. Of one revision, A takes B's bytes at every
// offset "patch rom" writes, so that B's stats come over exactly as B holds them; of two, B's
// values are encoded at A's anchors as "patch rom" would write them there. Fails as encodeFields.
[[nodiscard]] Outcome<std::vector<std::uint8_t>> withStatsOf(const LoadedRom& a,
                                                             const LoadedRom& b);

// The patch that makes A's stats into B's, as above: what a modder with a clean and a modded ROM
// shares. Fails as withStatsOf, or with PatchNotMade.
[[nodiscard]] Outcome<std::vector<std::uint8_t>> makeStatsPatch(PatchKind kind, const LoadedRom& a,
                                                                const LoadedRom& b);

// The patch from the clean ROM to "patch rom"'s result of every field encoded into it: the whole
// mod, whatever was patched since, and no byte outside the clean ROM's stats. Values are bounded as
// "patch rom" bounds them. Fails as encodeFields, or with
// PatchNotMade.
[[nodiscard]] Outcome<std::vector<std::uint8_t>>
makeModPatch(PatchKind kind, const LoadedRom& clean, const FieldStore& fields);

} // namespace vexilon
