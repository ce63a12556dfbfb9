#pragma once

#include <string>
#include <string_view>

namespace vexilon {

// The lines of the status line, which the window and the page in the browser show alike.

// The file the fields hold and its revision: "game.nes, revision A"; "no rom loaded" for none.
[[nodiscard]] std::string fileStatusLine(std::string_view name, std::string_view revision);
// "1 field edited, not patched", "no edits that are not patched".
[[nodiscard]] std::string editsStatusLine(int unpatched);
// "14 fields differ from clean.nes".
[[nodiscard]] std::string cleanStatusLine(int differing, std::string_view cleanName);

// What a view did: "223 values loaded from game.nes", or its failure's words and the file's name,
// "Unknown ROM: game.nes", as "compare with" tells its failure too.
[[nodiscard]] std::string valuesLoadedText(std::string_view name);
[[nodiscard]] std::string failedOnFileText(std::string_view failure, std::string_view name);

// What "compare with" did: "compared with clean.nes", "no longer compared with clean.nes".
[[nodiscard]] std::string comparedWithText(std::string_view cleanName);
[[nodiscard]] std::string noLongerComparedText(std::string_view cleanName);
// What a view of a ROM of the other revision adds: ", no longer compared with clean.nes, which is
// revision A".
[[nodiscard]] std::string comparisonEndedText(std::string_view cleanName,
                                              std::string_view cleanRevision);

} // namespace vexilon
