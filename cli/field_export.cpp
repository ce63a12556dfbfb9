/*
 * Writes a store's fields as JSON or CSV. Both walk the ids from first to last and take the
 * numbers from readFieldValue.
 */
#include "cli/field_export.h"

#include "cli/csv.h"
#include "core/rom/field_value.h"
#include "core/tables/field_catalog.h"

#include <nlohmann/json.hpp>

namespace vexilon {

std::string fieldsAsJson(const FieldStore& store, RomRevision revision) {
    // ordered_json keeps the keys in the order they are given, so id, label and value come out
    // that way; the plain json type would sort them by name.
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        fields.push_back(
            {{"id", id}, {"label", fieldLabel(id)}, {"value", readFieldValue(store, id)}});
    }
    const nlohmann::ordered_json document{{"revision", revisionName(revision)},
                                          {"fields", std::move(fields)}};
    return document.dump(2) + "\n";
}

std::string fieldsAsCsv(const FieldStore& store) {
    std::string csv = csvRecord({"id", "label", "value"});
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        csv += csvRecord(
            {std::to_string(id), fieldLabel(id), std::to_string(readFieldValue(store, id))});
    }
    return csv;
}

} // namespace vexilon
