#pragma once

#include "core/mods/mod_fields.h"
#include "core/rom/anchor_set.h"
#include "core/rom/rom_image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vexilon {

// The fields an IPS or BPS patch (known by its content) changes in a ROM, or why it cannot say.
struct PatchFields {
    ModFields fields;
    // "NAME: " and the reader's reason, or that the patched ROM does not load.
    std::optional<std::string> error;

    [[nodiscard]] bool ok() const noexcept { return !error.has_value(); }
};

// Applies the patch to the ROM's bytes in memory and reads the result as "view" would: every field
// whose value there differs from the ROM's own is an entry, in id order, with the patched ROM's
// decimal text; the bytes it changes outside both ROMs' stats are counted. name is the patch's.
[[nodiscard]] PatchFields fieldsFromPatch(const RomImage& rom, const AnchorSet& anchors,
                                          std::span<const std::uint8_t> patch, std::string name);

} // namespace vexilon
