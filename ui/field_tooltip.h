#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/field_id.h"

#include <QString>

#include <string>

namespace vexilon {

// What a field's tooltip tells: its name, where the loaded revision keeps it (every site a patch
// writes included), how and in which range, the value the file holds, and what the last patch's
// bound did to it. anchors is nullptr before a load; boundText is empty when no bound acted.
[[nodiscard]] QString fieldToolTip(FieldId id, const AnchorSet* anchors,
                                   const std::string& loadedText, const std::string& boundText);

} // namespace vexilon
