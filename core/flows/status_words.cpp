/*
 * Builds the sentences of the status line from the names and counts that callers pass in. Nothing
 * is stored: each call returns a new string, so the views need to outlive only the call.
 */
#include "core/flows/status_words.h"

#include "core/rom/field_id.h"

namespace vexilon {

std::string fileStatusLine(std::string_view name, std::string_view revision) {
    if (name.empty()) {
        return "no rom loaded";
    }
    // A name without a revision stands alone, so no comma is left hanging.
    return revision.empty() ? std::string(name) : std::string(name) + ", " + std::string(revision);
}

std::string editsStatusLine(int unpatched) {
    if (unpatched == 0) {
        return "no edits that are not patched";
    }
    return unpatched == 1 ? "1 field edited, not patched"
                          : std::to_string(unpatched) + " fields edited, not patched";
}

std::string cleanStatusLine(int differing, std::string_view cleanName) {
    // Zero takes the plural too: "0 fields differ from clean.nes".
    return differing == 1
               ? "1 field differs from " + std::string(cleanName)
               : std::to_string(differing) + " fields differ from " + std::string(cleanName);
}

std::string valuesLoadedText(std::string_view name) {
    return std::to_string(kFieldCount) + " values loaded from " + std::string(name);
}

std::string failedOnFileText(std::string_view failure, std::string_view name) {
    return std::string(failure) + ": " + std::string(name);
}

std::string comparedWithText(std::string_view cleanName) {
    return "compared with " + std::string(cleanName);
}

std::string noLongerComparedText(std::string_view cleanName) {
    return "no longer " + comparedWithText(cleanName);
}

std::string comparisonEndedText(std::string_view cleanName, std::string_view cleanRevision) {
    // The leading comma lets this follow another sentence, such as the one valuesLoadedText gives,
    // and comparedWithText stays the one source of the wording.
    return ", " + noLongerComparedText(cleanName) + ", which is revision " +
           std::string(cleanRevision);
}

} // namespace vexilon
