#pragma once

#include "core/mods/mod_fields.h"
#include "core/rom/field_id.h"

#include <span>
#include <string>
#include <vector>

namespace vexilon {

// A field that two inputs set to different values: every input that sets it, in input order,
// with the text it gives.
struct FieldConflict {
    struct Given {
        std::string name;
        std::string text;
        bool operator==(const Given&) const = default;
    };
    FieldId id = 0;
    std::vector<Given> given;
};

// The inputs taken together, field by field.
struct CombinedMods {
    // Every field any input sets, in id order, with the text of the last input that sets it.
    std::vector<StatsEntry> entries;
    // The fields whose values differ between inputs, in id order. Where there are any, nothing
    // should be written unless the user chose the later inputs' values; then these are what was
    // overridden.
    std::vector<FieldConflict> conflicts;
};

// Texts agree when they hold the same value ("$1F" and "31" do), as the field would read them.
[[nodiscard]] CombinedMods combineMods(std::span<const ModFields> inputs);

} // namespace vexilon
