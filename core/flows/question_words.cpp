/*
 * Builds the statement shown before kStopComparingQuestion, with the clean ROM's name inserted.
 */
#include "core/flows/question_words.h"

namespace vexilon {

std::string comparedWithCleanText(std::string_view cleanName) {
    return "The fields are compared with the clean rom " + std::string(cleanName) + ".";
}

} // namespace vexilon
