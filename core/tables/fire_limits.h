#pragma once

#include "core/tables/table_layout.h"

namespace vexilon {

// Fields 238 to 270: bullet maximum, autofire maximum and autofire speed of the first eleven
// weapons, one plain byte each.
extern const TableLayout kFireLimitsLayout;

} // namespace vexilon
