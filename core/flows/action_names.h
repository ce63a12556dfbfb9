#pragma once

#include <string_view>

namespace vexilon::actions {

// The editor's name, over its window and its page.
inline constexpr std::string_view kEditorTitle = "Vexilon stats editor";

// What the user's actions are called on the buttons of every front end that shows them.
inline constexpr std::string_view kView = "view";
inline constexpr std::string_view kPatchRom = "patch rom";
inline constexpr std::string_view kExportPatch = "export patch";
inline constexpr std::string_view kExportStats = "export stats";
inline constexpr std::string_view kImportStats = "import stats";
inline constexpr std::string_view kCompareWith = "compare with";

// What each tint of a field means, as every front end's help says it.
inline constexpr std::string_view kTintsHelp =
    "Tints of a field:\n"
    "yellow: edited, not yet patched into the rom file\n"
    "violet: no plain number; patch rom writes it as the number its tooltip names (abc as 0)\n"
    "orange: beyond the values the field holds; patch rom bounds it to the limit its tooltip "
    "names\n"
    "salmon: rewritten by the last patch\n";

} // namespace vexilon::actions
