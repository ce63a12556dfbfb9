#pragma once

#include "core/flows/field_rewrites.h"
#include "core/rom/anchor_set.h"
#include "core/rom/field_id.h"

#include <QString>

#include <string>

namespace vexilon {

// What a field's tooltip tells: its name, where the loaded revision keeps it (every site a patch
// writes included), how and in which range, the value the file holds, and what the last patch's
// wrote in place of its text. anchors is nullptr before a load; rewrite is nullptr when the last
// patch wrote the text as it stood.
[[nodiscard]] QString fieldToolTip(FieldId id, const AnchorSet* anchors,
                                   const std::string& loadedText, const RewrittenField* rewrite);

} // namespace vexilon
