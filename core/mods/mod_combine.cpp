/*
 * Groups the entries of all inputs by field, then walks the ids in ascending order, which sorts
 * both results whatever order the inputs list their fields in.
 */
#include "core/mods/mod_combine.h"

#include "core/flows/field_comparison.h"

#include <algorithm>
#include <array>

namespace vexilon {

CombinedMods combineMods(std::span<const ModFields> inputs) {
    // Each field's inputs in input order, indexed by id.
    std::array<std::vector<FieldConflict::Given>, kFieldCount> givenByField;
    for (const ModFields& input : inputs) {
        for (const StatsEntry& entry : input.entries) {
            // The array has one slot per id from kFirstFieldId, so an entry's id must lie within
            // the field range.
            givenByField[static_cast<std::size_t>(entry.id - kFirstFieldId)].push_back(
                {input.name, entry.text});
        }
    }
    CombinedMods combined;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        std::vector<FieldConflict::Given>& given =
            givenByField[static_cast<std::size_t>(id - kFirstFieldId)];
        if (given.empty()) {
            continue;
        }
        combined.entries.push_back({id, given.back().text});
        const std::string& last = given.back().text;
        // Comparing with the last text alone is enough: "10", "12", "10" is a conflict because of
        // the 12, though the first and last agree.
        const bool differ =
            std::any_of(given.begin(), given.end(), [&](const FieldConflict::Given& earlier) {
                return valuesDiffer(earlier.text, last);
            });
        if (differ) {
            // The list is moved out only here, after its last text was copied into entries and
            // compared.
            combined.conflicts.push_back({id, std::move(given)});
        }
    }
    return combined;
}

} // namespace vexilon
