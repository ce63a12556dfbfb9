#pragma once

#include <string>
#include <string_view>

namespace vexilon {

// The questions that the window and the page in the browser ask alike: a statement, then the
// question itself, which a front end shows beneath it.

// Before "compare with" ends a comparison: "The fields are compared with the clean rom clean.nes."
[[nodiscard]] std::string comparedWithCleanText(std::string_view cleanName);
inline constexpr std::string_view kStopComparingQuestion = "Stop comparing?";

// Before a view replaces fields that hold edits: "2 fields edited, not patched into game.nes."
[[nodiscard]] std::string unpatchedIntoText(int unpatched, std::string_view romName);
inline constexpr std::string_view kDiscardEditsQuestion = "Discard the edits?";

} // namespace vexilon
