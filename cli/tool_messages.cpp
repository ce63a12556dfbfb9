/*
 * Builds the tool's messages and result lines as strings and prints none of them; callers choose
 * where they go. Texts that may hold anything typed go through quotedText, while changeLine puts
 * its two values in bare. Messages about a file or an unexpected error end in whatever
 * reasonSuffix makes of the reason.
 */
#include "cli/tool_messages.h"

#include "core/flows/failure.h"
#include "core/rom/field_value.h"
#include "core/tables/field_catalog.h"

#include <nlohmann/json.hpp>

namespace vexilon::tool {

namespace {

// Shared by the lines of diff and apply, so that both count alike: 1 gives "and 1 byte outside the
// stats", 3 gives "and 3 bytes outside the stats".
std::string bytesOutside(std::size_t count) {
    return "and " + std::to_string(count) + (count == 1 ? " byte" : " bytes") +
           " outside the stats";
}

} // namespace

std::string aboutFile(std::string_view path, std::string_view text, const std::string& reason) {
    std::string message(path);
    message += ": ";
    message += text;
    return message + reasonSuffix(reason);
}

std::string unexpectedError(const std::string& reason) {
    return std::string(kUnexpectedError) + reasonSuffix(reason);
}

std::string formatUnknown(std::string_view format) {
    return "--format: \"" + std::string(format) + "\" is neither json nor csv";
}

std::string conflictsFound(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " field is" : " fields are") +
           " set to different values, nothing was written; --prefer-last takes the later input's";
}

std::string bytesOutsideLine(std::size_t count) {
    return bytesOutside(count);
}

std::string bytesNotAppliedLine(std::size_t count, std::string_view input) {
    return bytesOutside(count) + (input.empty() ? "" : " of " + std::string(input)) +
           " not applied";
}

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

std::string conflictLine(const FieldConflict& conflict) {
    std::string line = std::to_string(conflict.id) + " " + fieldLabel(conflict.id) + ":";
    for (std::size_t i = 0; i < conflict.given.size(); ++i) {
        const FieldConflict::Given& given = conflict.given[i];
        // A text is plain when parsing and formatting it again gives the same characters. "99"
        // comes back unchanged and stays bare; "$63" does not and is quoted, which shows it as it
        // was given.
        const bool plain = formatFieldValue(parseFieldValue(given.text)) == given.text;
        line += (i == 0 ? " " : ", ") + given.name + " " +
                (plain ? given.text : quotedText(given.text));
    }
    return line;
}

std::string quotedText(std::string_view text) {
    // An indent of -1 keeps the result on one line, and false leaves non-ASCII characters
    // unescaped. With the replace handler, invalid UTF-8 becomes the replacement character; the
    // default handler would throw.
    return nlohmann::json(std::string(text))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace vexilon::tool
