#pragma once

#include "core/rom/field_id.h"

#include <string>
#include <string_view>

namespace vexilon {

// How people name a field: its table, its row and its column, each as the window shows it, and
// each empty where the field has none.
struct FieldDescription {
    std::string_view table;
    std::string_view row;
    std::string_view column;
};

// Throws std::out_of_range for a number that is not a numeric field.
[[nodiscard]] FieldDescription describeField(FieldId id);

// A text of the window as it reads on its own: without the colon that ends a row label and the
// blanks that pad it, so "missions 1-5 :" reads "missions 1-5"; every other character stays.
[[nodiscard]] std::string_view plainLabelText(std::string_view text) noexcept;

// The non-empty parts of the description, each plain, joined with the separator, e.g.
// "Weapon damage / normal / L1".
[[nodiscard]] std::string fieldLabel(FieldId id, std::string_view separator = " / ");

// The field's name as a sentence reads it, e.g. "Weapon damage, normal, L1".
[[nodiscard]] std::string fieldName(FieldId id);

} // namespace vexilon
