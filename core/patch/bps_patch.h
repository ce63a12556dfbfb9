#pragma once

#include "core/patch/patch_result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vexilon {

// "BPS1", the source size, the target size and the metadata's length as variable-length numbers,
// the metadata, the actions, then the little-endian CRC-32s of the source, the target and the
// patch itself.
inline constexpr std::string_view kBpsMagic = "BPS1";
// What the two low bits of an action's number say; the rest is its length less one.
enum class BpsAction : std::uint8_t { SourceRead, TargetRead, SourceCopy, TargetCopy };

// A patch of that layout with empty metadata. Each stretch of the target is written by whichever of
// SourceRead, TargetRead, SourceCopy and TargetCopy encodes it in the fewest bytes, a copy's
// distance included; copies are looked for near the stretch and near where the last copy ended.
// Never fails.
[[nodiscard]] MadePatch makeBpsPatch(std::span<const std::uint8_t> source,
                                     std::span<const std::uint8_t> target);

// The target that the patch makes of the source: the patch's own CRC-32 is checked first, then
// that the source is the one the patch was made for, then every action against the patch, the
// source and the promised target size (never more than a ROM can be), and at last the target's
// CRC-32. The metadata is skipped unread. A patch that fails any check gives its reason.
[[nodiscard]] AppliedPatch applyBps(std::span<const std::uint8_t> source,
                                    std::span<const std::uint8_t> patch);

// The CRC-32 of the source the patch was made for, as its footer gives it; nothing for what is
// too short to be a BPS patch.
[[nodiscard]] std::optional<std::uint32_t>
bpsSourceCrc(std::span<const std::uint8_t> patch) noexcept;

} // namespace vexilon
