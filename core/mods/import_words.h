#pragma once

#include "core/mods/mod_fields.h"
#include "core/rom/rom_revision.h"

#include <optional>
#include <string>
#include <string_view>

namespace vexilon {

// What "import stats" says it did, in every front end that imports: "3 fields imported from
// mod.ips, and 2 bytes outside the stats not taken", with the revision it was taken by id from,
// or the other revision a JSON document names.
[[nodiscard]] std::string importedText(const ModFields& fields, std::string_view name,
                                       const std::optional<std::string>& documentRevision,
                                       std::optional<RomRevision> loaded);

// The question before a patch made for the other revision is taken by id, after its refusal.
[[nodiscard]] std::string takeAcrossQuestion(RomRevision loaded);

} // namespace vexilon
