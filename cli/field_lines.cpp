/*
 * Builds the one-line texts that tell of a field's change, from its id, its label and the texts
 * before and after.
 */
#include "cli/field_lines.h"

#include "core/tables/field_catalog.h"

#include <nlohmann/json.hpp>

namespace vexilon {

std::string changeLine(FieldId id, std::string_view before, std::string_view after) {
    std::string line = std::to_string(id) + " " + fieldLabel(id) + ": ";
    line += before;
    line += " -> ";
    line += after;
    return line;
}

std::string boundedLine(FieldId id, std::string_view before, std::string_view after) {
    return "bounded: field " + std::to_string(id) + " (" + fieldLabel(id) +
           "): " + quotedText(before) + " -> " + quotedText(after);
}

std::string noNumberLine(FieldId id, std::string_view text, std::string_view written) {
    return "no number: " + std::to_string(id) + " " + fieldLabel(id) + " " + quotedText(text) +
           " -> " + std::string(written);
}

std::string quotedText(std::string_view text) {
    // The replace handler puts U+FFFD where the text is not valid UTF-8; the default handler would
    // throw. The indent of -1 keeps the result on one line.
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace vexilon
