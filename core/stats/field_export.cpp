#include "core/stats/field_export.h"

#include "core/rom/field_value.h"
#include "core/stats/csv.h"
#include "core/tables/field_catalog.h"

#include <nlohmann/json.hpp>

namespace vexilon {
namespace {

// The number a text says when it says it in plain decimal, as formatFieldValue would write it.
nlohmann::ordered_json jsonValue(const std::string& text) {
    const std::int32_t value = parseFieldValue(text);
    if (!text.empty() && formatFieldValue(value) == text) {
        return value;
    }
    return text;
}

} // namespace

std::string fieldsAsJson(const FieldStore& store, RomRevision revision) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        fields.push_back(
            {{"id", id}, {"label", fieldLabel(id)}, {"value", jsonValue(store.text(id))}});
    }
    const nlohmann::ordered_json document{{"revision", revisionName(revision)},
                                          {"fields", std::move(fields)}};
    // A text that is not UTF-8 cannot be said in JSON; its foreign bytes become U+FFFD.
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string fieldsAsCsv(const FieldStore& store) {
    std::string csv = csvRecord({"id", "label", "value"});
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        csv += csvRecord({std::to_string(id), fieldLabel(id), store.text(id)});
    }
    return csv;
}

} // namespace vexilon
