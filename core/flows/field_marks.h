#pragma once

#include "core/rom/field_value.h"

#include <string_view>

namespace vexilon {

// What a field's tint says about its text, in every front end that tints one.
enum class FieldMark {
    // As the file holds it since the last load or patch.
    None,
    // Edited since then, not yet patched.
    Edited,
    // Rewritten by a bound at the last patch, and not edited since.
    Bounded,
    // A text that a patch would write as another: no plain number ("abc" as 0, "$1F" as 31).
    WillBeWritten,
    // A number outside the values the field's encoder writes as they are: bounded to its limit.
    WillBeBounded,
};

// The mark of a field's text against the text the file holds (loaded), the field's bound, and
// whether the last patch rewrote the field.
[[nodiscard]] FieldMark markOf(std::string_view text, std::string_view loaded, Bound bound,
                               bool rewrittenByLastPatch);

} // namespace vexilon
