#pragma once

#include "core/rom/field_id.h"

#include <optional>
#include <string>
#include <vector>

namespace vexilon {

// One block of fields as the window groups them: a heading beside the column heads, then labelled
// rows of fields, a row's cell empty where the grid has no field. The tool's report and the page
// in the browser lay out every value from these.
struct FieldSection {
    struct Row {
        std::string label;
        std::vector<std::optional<FieldId>> cells;
    };

    std::string heading;
    std::vector<std::string> heads;
    std::vector<Row> rows;
};

// Every field in one of the blocks, top to bottom: the weapons beside their fire limits, the armor
// and hit tables, the energy values, the special weapons' time limits, the enemies, and the single
// values.
[[nodiscard]] std::vector<FieldSection> fieldSections();

} // namespace vexilon
