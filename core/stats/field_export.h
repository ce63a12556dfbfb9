#pragma once

#include "core/rom/field_store.h"
#include "core/rom/rom_revision.h"
#include "core/stats/stats_input.h"

#include <string>

namespace vexilon {

// Every field ascending by id with its current text, as a JSON object indented by two blanks and
// ended by a line break: {"revision": "A", "fields": [{"id": 58, "label": "...", "value": 128},
// ...]}. A text in plain decimal is written as that number, any other text ("$1F", " 12", "") as
// a string, so that reading the document back gives every field exactly its text.
[[nodiscard]] std::string fieldsAsJson(const FieldStore& store, RomRevision revision);

// The header "id,label,value", then one record a field ascending by id with its text as it is,
// ended by CRLF.
[[nodiscard]] std::string fieldsAsCsv(const FieldStore& store);

// The document in the format asked for.
[[nodiscard]] std::string fieldsAs(const FieldStore& store, RomRevision revision,
                                   StatsFormat format);

} // namespace vexilon
