/*
 * Finds the fields whose text would change on writing, by comparing each with what writtenText
 * makes of it.
 */
#include "core/flows/field_rewrites.h"

#include "core/rom/field_value.h"
#include "core/tables/field_storage.h"

#include <cstdint>
#include <utility>

namespace vexilon {

FieldRewrites fieldRewrites(const FieldStore& store) {
    FieldRewrites rewrites;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        const std::string& text = store.text(id);
        const Bound bound = fieldBound(id);
        std::string written = writtenText(text, bound);
        if (written != text) {
            // Tells a value out of bounds from a mere change of form: with bounds 0 to 255, "300"
            // sets the flag, "$1F" does not.
            const std::int32_t value = parseFieldValue(text);
            rewrites.push_back(
                {id, text, std::move(written), value < bound.low || value > bound.high});
        }
    }
    return rewrites;
}

} // namespace vexilon
