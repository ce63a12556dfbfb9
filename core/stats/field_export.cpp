#include "core/stats/field_export.h"

#include "core/rom/field_value.h"
#include "core/stats/csv.h"
#include "core/tables/field_catalog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

namespace vexilon {
namespace {

// A text as a JSON string. Most texts are plain ASCII that needs no escape, and are quoted as
// they are; any other goes through the JSON library, whose escapes and replacement of bytes that
// are not UTF-8 (by U+FFFD) it then keeps.
void appendJsonString(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += nlohmann::ordered_json(text).dump(-1, ' ', false,
                                             nlohmann::ordered_json::error_handler_t::replace);
}

// The number a text says when it says it in plain decimal, as formatFieldValue would write it,
// else the text as a string.
void appendJsonValue(std::string& out, const std::string& text) {
    const std::int32_t value = parseFieldValue(text);
    if (!text.empty() && formatFieldValue(value) == text) {
        out += std::to_string(value);
    } else {
        appendJsonString(out, text);
    }
}

} // namespace

// Written out directly in the layout of the library's dump with an indent of two: building the
// library's document of 223 objects first would cost a whole export's run over again.
std::string fieldsAsJson(const FieldStore& store, RomRevision revision) {
    std::string out = "{\n  \"revision\": ";
    out.reserve(static_cast<std::size_t>(kFieldCount) * 112);
    appendJsonString(out, revisionName(revision));
    out += ",\n  \"fields\": [";
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        out += id == kFirstFieldId ? "\n    {\n      \"id\": " : ",\n    {\n      \"id\": ";
        out += std::to_string(id);
        out += ",\n      \"label\": ";
        appendJsonString(out, fieldLabel(id));
        out += ",\n      \"value\": ";
        appendJsonValue(out, store.text(id));
        out += "\n    }";
    }
    out += "\n  ]\n}\n";
    return out;
}

std::string fieldsAsCsv(const FieldStore& store) {
    std::string csv = csvRecord({"id", "label", "value"});
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        csv += csvRecord({std::to_string(id), fieldLabel(id), store.text(id)});
    }
    return csv;
}

std::string fieldsAs(const FieldStore& store, RomRevision revision, StatsFormat format) {
    return format == StatsFormat::Json ? fieldsAsJson(store, revision) : fieldsAsCsv(store);
}

} // namespace vexilon
