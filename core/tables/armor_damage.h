#pragma once

#include "core/tables/table_layout.h"

namespace vexilon {

// Fields 148 to 207: ten rows of armor damage at levels L1 to L6, one packed BCD byte each; six
// cells of the heavy-damage rows imply a hundreds digit 1.
extern const TableLayout kArmorDamageLayout;

} // namespace vexilon
