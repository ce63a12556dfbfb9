#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"
#include "core/tables/field_labels.h"
#include "core/tables/table_layout.h"

#include <string_view>

namespace vexilon {

// Fields 208 to 219: the energy values and the special-weapon time limits at levels L1 to L6,
// three digit bytes each, units first.
void decodeEnergyAndSwTime(const RomImage& image, const AnchorSet& anchors, FieldStore& store);
void encodeEnergyAndSwTime(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer);

[[nodiscard]] const TableLayout& energyAndSwTimeLayout() noexcept;

} // namespace vexilon
