#pragma once

#include "core/tables/table_layout.h"

namespace vexilon {

// Fields 271 to 277: five enemy values as digit pairs (units first) and two timers as packed BCD.
extern const TableLayout kEnemyStatsLayout;

} // namespace vexilon
