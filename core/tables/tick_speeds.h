#pragma once

#include "core/tables/table_layout.h"

namespace vexilon {

// Fields 279 and 280: the energy and special tick speeds, plain bytes that the game keeps at four
// and two places; the first place is read, all are written.
extern const TableLayout kTickSpeedsLayout;

} // namespace vexilon
