/*
 * Compares fields by parsed value, not by spelling, so texts that parse alike count as equal.
 */
#include "core/flows/field_comparison.h"

#include "core/rom/field_value.h"

namespace vexilon {

bool valuesDiffer(std::string_view a, std::string_view b) noexcept {
    return parseFieldValue(a) != parseFieldValue(b);
}

std::vector<FieldId> differingFields(const FieldStore::Texts& a, const FieldStore::Texts& b) {
    std::vector<FieldId> differing;
    // Ids are walked upwards, last one included, so the result is already sorted.
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        if (valuesDiffer(FieldStore::textIn(a, id), FieldStore::textIn(b, id))) {
            differing.push_back(id);
        }
    }
    return differing;
}

} // namespace vexilon
