#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"
#include "core/tables/field_labels.h"
#include "core/tables/table_layout.h"

#include <array>
#include <string_view>

namespace vexilon {

// Fields 58 to 147: the damage of every weapon at levels L1 to L6, one plain byte each.
void decodeWeaponDamage(const RomImage& image, const AnchorSet& anchors, FieldStore& store);
void encodeWeaponDamage(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer);

[[nodiscard]] const TableLayout& weaponDamageLayout() noexcept;

} // namespace vexilon
