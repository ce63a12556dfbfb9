#pragma once

#include "core/rom/field_id.h"
#include "core/rom/field_store.h"

#include <string_view>
#include <vector>

namespace vexilon {

// Whether two texts of a field give it other values: how a field differs from a clean ROM's, and
// how one ROM's fields differ from another's, whose texts are plain decimals.
[[nodiscard]] bool valuesDiffer(std::string_view a, std::string_view b) noexcept;

// Every field whose value differs between the two sets of texts, by number: what diff and apply
// list, what a patch sets, and what the blue edges of a comparison with a clean ROM mark.
[[nodiscard]] std::vector<FieldId> differingFields(const FieldStore::Texts& a,
                                                   const FieldStore::Texts& b);

} // namespace vexilon
