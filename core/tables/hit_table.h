#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"
#include "core/tables/field_labels.h"
#include "core/tables/table_layout.h"

#include <string_view>

namespace vexilon {

// Fields 220 to 237: three rows of hit values at levels L1 to L6, two digit bytes each, tens
// first.
void decodeHitTable(const RomImage& image, const AnchorSet& anchors, FieldStore& store);
void encodeHitTable(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer);

[[nodiscard]] const TableLayout& hitTableLayout() noexcept;

} // namespace vexilon
