#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"
#include "core/tables/table_layout.h"

#include <array>
#include <string_view>

namespace vexilon {

inline constexpr std::string_view kWeaponDamageTable = "Weapon damage";

// The weapon rows as the window labels them, top to bottom. The fire-limit grid's rows stand
// beside the first eleven.
inline constexpr std::array<std::string_view, 15> kWeaponRowLabels{
    "normal:",
    "shotgun:",
    "3-way shot:",
    "auto:",
    "rockets:",
    "imp. shotgun:",
    "cat laser:",
    "normal (dual):",
    "auto (dual):",
    "rockets (dual):",
    "cat laser (dual):",
    "laser hold:",
    "*laser hold (dual):",
    "lightning:",
    "lightning vs boss aircraft :",
};

// Fields 58 to 147: the damage of every weapon at levels L1 to L6, one plain byte each.
void decodeWeaponDamage(const RomImage& image, const AnchorSet& anchors, FieldStore& store);
void encodeWeaponDamage(FieldStore& store, const AnchorSet& anchors, ByteWriter& writer);

[[nodiscard]] const TableLayout& weaponDamageLayout() noexcept;

} // namespace vexilon
