#include "core/flows/question_words.h"

#include "core/flows/status_words.h"

namespace vexilon {

std::string comparedWithCleanText(std::string_view cleanName) {
    return "The fields are compared with the clean rom " + std::string(cleanName) + ".";
}

std::string unpatchedIntoText(int unpatched, std::string_view romName) {
    return editsStatusLine(unpatched) + " into " + std::string(romName) + ".";
}

} // namespace vexilon
