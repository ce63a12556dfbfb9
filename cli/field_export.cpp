#include "cli/field_export.h"

#include "cli/csv.h"
#include "cli/field_lines.h"
#include "core/rom/field_value.h"
#include "core/tables/field_catalog.h"

namespace vexilon {

std::string fieldsAsJson(const FieldStore& store, RomRevision revision) {
    std::string json =
        "{\n  \"revision\": " + quotedText(revisionName(revision)) + ",\n  \"fields\": [\n";
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        json += "    {\"id\": " + std::to_string(id) +
                ", \"label\": " + quotedText(fieldLabel(id)) +
                ", \"value\": " + std::to_string(readFieldValue(store, id)) + "}";
        json += id < kLastFieldId ? ",\n" : "\n";
    }
    json += "  ]\n}\n";
    return json;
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
