#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/field_id.h"
#include "core/rom/field_value.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace vexilon {

// Bytes of the file that hold a field's value.
struct ByteSite {
    std::size_t offset;
    std::size_t count;
    // Read by a load. The other sites are only written: the same bytes again, or, for the
    // lightning energy use, its hundreds digit and the game's code made from the value.
    bool read;
};

// Where and how the file keeps one field, in the revision of the anchors.
struct FieldStorage {
    // In words for the user: "two decimal digits in one byte".
    std::string_view encoding;
    // The values a patch writes as they are; others are bounded or cut to a byte.
    Bound accepts;
    // The sites a load reads first, then those a patch only writes.
    std::vector<ByteSite> sites;
};

// Throws std::out_of_range for a number that is not a numeric field.
[[nodiscard]] FieldStorage fieldStorage(FieldId id, const AnchorSet& anchors);

// The values the field's encoder writes as they are, the same in both revisions; it bounds any
// other value to the nearer end. Throws std::out_of_range as fieldStorage does.
[[nodiscard]] Bound fieldBound(FieldId id);

} // namespace vexilon
