#pragma once

#include "core/tables/table_layout.h"

namespace vexilon {

// Fields 220 to 237: three rows of hit values at levels L1 to L6, two digit bytes each, tens
// first.
extern const TableLayout kHitTableLayout;

} // namespace vexilon
