#pragma once

#include "core/rom/anchor_set.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vexilon {

// For each offset up to the highest one, whether "patch rom" writes it at these anchors: a value,
// a mirror of one, a zeroed gap or the lightning code. Which offsets are written does not depend
// on the values.
[[nodiscard]] std::vector<bool> statsBytesOf(const AnchorSet& anchors);

// How many bytes differ between the two ROMs (a byte that only one of them has counts too) that
// "patch rom" writes in neither, each at its own anchors.
[[nodiscard]] std::size_t bytesOutsideStats(std::span<const std::uint8_t> a,
                                            const AnchorSet& anchorsOfA,
                                            std::span<const std::uint8_t> b,
                                            const AnchorSet& anchorsOfB);

} // namespace vexilon
