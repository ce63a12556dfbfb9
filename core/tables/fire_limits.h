#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"
#include "core/tables/field_labels.h"
#include "core/tables/table_layout.h"

#include <string_view>

namespace vexilon {

// Fields 238 to 270: bullet maximum, autofire maximum and autofire speed of the first eleven
// weapons, one plain byte each.
void decodeFireLimits(const RomImage& image, const AnchorSet& anchors, FieldStore& store);
void encodeFireLimits(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer);

[[nodiscard]] const TableLayout& fireLimitsLayout() noexcept;

} // namespace vexilon
