#pragma once

#include "cli/loaded_rom.h"

#include <ostream>

namespace vexilon {

// The revision, size and CRC-32 of the ROM, then every value laid out as the window groups them,
// in lines of at most 100 columns.
void writeShowReport(std::ostream& out, const LoadedRom& rom);

} // namespace vexilon
