#pragma once

#include "core/patch/patch_result.h"

#include <cstdint>
#include <span>

namespace vexilon {

// "BPS1", the source size, the target size and empty metadata as variable-length numbers, then
// the actions, then the little-endian CRC-32s of the source, the target and the patch itself.
// Each stretch of the target is written by whichever of SourceRead, TargetRead, SourceCopy and
// TargetCopy encodes it in the fewest bytes, a copy's distance included; copies are looked for
// near the stretch and near where the last copy ended. Never fails.
[[nodiscard]] PatchResult makeBpsPatch(std::span<const std::uint8_t> source,
                                       std::span<const std::uint8_t> target);

// The target that the patch makes of the source: the patch's own CRC-32 is checked first, then
// that the source is the one the patch was made for, then every action against the patch, the
// source and the promised target size (never more than a ROM can be), and at last the target's
// CRC-32. The metadata is skipped unread. A patch that fails any check gives its reason.
[[nodiscard]] AppliedPatch applyBps(std::span<const std::uint8_t> source,
                                    std::span<const std::uint8_t> patch);

} // namespace vexilon
