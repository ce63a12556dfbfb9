#pragma once

#include "core/patch/patch_result.h"

#include <cstdint>
#include <optional>
#include <span>

namespace vexilon {

enum class PatchKind { Ips, Bps };

// Known by the first bytes, "PATCH" or "BPS1", whatever the file is called.
[[nodiscard]] std::optional<PatchKind> patchKindOf(std::span<const std::uint8_t> bytes) noexcept;

// Applies an IPS or a BPS patch, as its content says, to a copy of the source.
[[nodiscard]] AppliedPatch applyPatch(std::span<const std::uint8_t> source,
                                      std::span<const std::uint8_t> patch);

// The IPS or the BPS patch from the source to the target.
[[nodiscard]] MadePatch makePatch(PatchKind kind, std::span<const std::uint8_t> source,
                                  std::span<const std::uint8_t> target);

} // namespace vexilon
