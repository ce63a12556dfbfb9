#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"
#include "core/tables/field_labels.h"
#include "core/tables/table_layout.h"

#include <string_view>

namespace vexilon {

// Fields 148 to 207: ten rows of armor damage at levels L1 to L6, one packed BCD byte each; six
// cells of the heavy-damage rows imply a hundreds digit 1.
void decodeArmorDamage(const RomImage& image, const AnchorSet& anchors, FieldStore& store);
void encodeArmorDamage(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer);

[[nodiscard]] const TableLayout& armorDamageLayout() noexcept;

} // namespace vexilon
