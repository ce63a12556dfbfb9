#pragma once

#include "core/rom/field_store.h"
#include "core/rom/rom_revision.h"

#include <string>

namespace vexilon {

// Every field ascending by id, as a JSON object indented by two blanks and ended by a line break:
// {"revision": "A", "fields": [{"id": 58, "label": "...", "value": 128}, ...]}.
[[nodiscard]] std::string fieldsAsJson(const FieldStore& store, RomRevision revision);

// The header "id,label,value", then one record a field ascending by id, ended by CRLF.
[[nodiscard]] std::string fieldsAsCsv(const FieldStore& store);

} // namespace vexilon
