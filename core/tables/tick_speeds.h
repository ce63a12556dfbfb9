#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"
#include "core/tables/table_layout.h"

namespace vexilon {

// Fields 279 and 280: the energy and special tick speeds, plain bytes that the game keeps at four
// and two places; the first place is read, all are written.
void decodeTickSpeeds(const RomImage& image, const AnchorSet& anchors, FieldStore& store);
void encodeTickSpeeds(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer);

[[nodiscard]] const TableLayout& tickSpeedsLayout() noexcept;

} // namespace vexilon
