#pragma once

#include "core/rom/field_store.h"

#include <string>
#include <vector>

namespace vexilon {

// A field whose text a patch does not write as it stands: a value beyond the field's bounds,
// written as the nearer limit, or a text that holds no number or holds one in another form
// ("abc" and "$1F", written as 0 and 31).
struct RewrittenField {
    FieldId id;
    std::string text;    // as it stood
    std::string written; // as the file holds it once the patch is written
    bool bounded;        // the value lay beyond the field's bounds
};
using FieldRewrites = std::vector<RewrittenField>;

// Every field that a patch made of the store now would not write as its text stands, by number.
[[nodiscard]] FieldRewrites fieldRewrites(const FieldStore& store);

// What a written patch says of its rewrites after its message, the first few by name: ", 1 value
// bounded: Weapon damage, normal, L1 to 99", then the texts written as numbers; empty for none.
[[nodiscard]] std::string rewritesText(const FieldRewrites& rewritten);

} // namespace vexilon
