#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"
#include "core/tables/field_labels.h"
#include "core/tables/table_layout.h"

#include <string_view>

namespace vexilon {

// Fields 271 to 277: five enemy values as digit pairs (units first) and two timers as packed BCD.
void decodeEnemyStats(const RomImage& image, const AnchorSet& anchors, FieldStore& store);
void encodeEnemyStats(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer);

[[nodiscard]] const TableLayout& enemyStatsLayout() noexcept;

} // namespace vexilon
