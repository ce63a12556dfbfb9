#pragma once

#include "core/patch/patch_result.h"

#include <cstdint>
#include <span>

namespace vexilon {

// "BPS1", the source size, the target size and empty metadata as variable-length numbers, then
// SourceRead actions for the unchanged runs and TargetRead actions for the changed ones, then the
// little-endian CRC-32s of the source, the target and the patch itself. Never fails.
[[nodiscard]] PatchResult makeBpsPatch(std::span<const std::uint8_t> source,
                                       std::span<const std::uint8_t> target);

} // namespace vexilon
