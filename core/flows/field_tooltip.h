#pragma once

#include "core/flows/field_rewrites.h"
#include "core/rom/anchor_set.h"
#include "core/rom/field_id.h"

#include <string>
#include <string_view>

namespace vexilon {

// What a field's tooltip tells, one line after another: its name, where the loaded revision keeps
// it (every site a patch writes included), how and in which range, the value the file holds, and
// what the last patch wrote in place of its text. anchors is nullptr before a load; rewrite is
// nullptr when the last patch wrote the text as it stood. Every front end shows these words.
[[nodiscard]] std::string fieldToolTipText(FieldId id, const AnchorSet* anchors,
                                           const std::string& loadedText,
                                           const RewrittenField* rewrite);

// The line a field's tooltip adds while a clean ROM is compared with: "clean ROM (clean.nes): 12".
[[nodiscard]] std::string cleanRomToolTipLine(std::string_view cleanName,
                                              std::string_view cleanText);

} // namespace vexilon
