#pragma once

#include <string>
#include <string_view>

namespace vexilon {

// The questions that the window and the page in the browser ask alike: a statement, then the
// question itself, which a front end shows beneath it.

// Before "compare with" ends a comparison: "The fields are compared with the clean rom clean.nes."
[[nodiscard]] std::string comparedWithCleanText(std::string_view cleanName);
inline constexpr std::string_view kStopComparingQuestion = "Stop comparing?";

// Before a load replaces fields that hold edits, or closing loses them: the statement, the
// question for each, and the three answers.
inline constexpr std::string_view kUnpatchedEditsText =
    "Some fields hold edits that are not patched into the rom file.";
inline constexpr std::string_view kPatchBeforeClosingQuestion =
    "Patch them into the file before closing?";
inline constexpr std::string_view kPatchBeforeLoadingQuestion =
    "Patch them into the file before loading a rom?";
inline constexpr std::string_view kPatchAnswer = "Patch";
inline constexpr std::string_view kDiscardAnswer = "Discard";
inline constexpr std::string_view kCancelAnswer = "Cancel";

} // namespace vexilon
