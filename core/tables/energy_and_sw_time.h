#pragma once

#include "core/tables/table_layout.h"

namespace vexilon {

// Fields 208 to 219: the energy values and the special-weapon time limits at levels L1 to L6,
// three digit bytes each, units first.
extern const TableLayout kEnergyAndSwTimeLayout;

} // namespace vexilon
