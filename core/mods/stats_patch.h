#pragma once

#include "core/patch/patch_kind.h"
#include "core/patch/patch_result.h"
#include "core/rom/anchor_set.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"

#include <cstdint>
#include <vector>

namespace vexilon {

// ROM A with ROM B's stats and A's every other byte. Of one revision, A takes B's bytes at every
// offset "patch rom" writes, so that B's stats come over exactly as B holds them; of two, B's
// values are encoded at A's anchors as "patch rom" would write them there.
[[nodiscard]] std::vector<std::uint8_t> withStatsOf(const RomImage& a, const AnchorSet& anchorsOfA,
                                                    const RomImage& b, const AnchorSet& anchorsOfB);

// The patch that makes A's stats into B's, as above: what a modder with a clean and a modded ROM
// shares.
[[nodiscard]] PatchResult makeStatsPatch(PatchKind kind, const RomImage& a,
                                         const AnchorSet& anchorsOfA, const RomImage& b,
                                         const AnchorSet& anchorsOfB);

// The patch from the clean ROM to "patch rom"'s result of every field encoded into it: the whole
// mod, whatever was patched since, and no byte outside the clean ROM's stats. Bounds rewrite the
// texts of the fields they hold in, as "patch rom" does.
[[nodiscard]] PatchResult makeModPatch(PatchKind kind, const RomImage& clean,
                                       const AnchorSet& anchors, FieldStore& store);

} // namespace vexilon
