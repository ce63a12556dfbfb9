#pragma once

#include "core/tables/table_layout.h"

namespace vexilon {

// Fields 58 to 147: the damage of every weapon at levels L1 to L6, one plain byte each.
extern const TableLayout kWeaponDamageLayout;

} // namespace vexilon
