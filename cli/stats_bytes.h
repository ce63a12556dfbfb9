#pragma once

#include "cli/loaded_rom.h"

#include <cstddef>

namespace vexilon {

// How many bytes differ between the two ROMs (a byte that only one of them has counts too) that
// "patch rom" writes in neither: not a value, a mirror of one, a zeroed gap or the lightning code.
[[nodiscard]] std::size_t bytesOutsideStats(const LoadedRom& a, const LoadedRom& b);

} // namespace vexilon
