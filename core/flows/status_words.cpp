#include "core/flows/status_words.h"

namespace vexilon {

std::string fileStatusLine(std::string_view name, std::string_view revision) {
    if (name.empty()) {
        return "no rom loaded";
    }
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
    return differing == 1
               ? "1 field differs from " + std::string(cleanName)
               : std::to_string(differing) + " fields differ from " + std::string(cleanName);
}

} // namespace vexilon
