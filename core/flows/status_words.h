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

} // namespace vexilon
