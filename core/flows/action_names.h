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

} // namespace vexilon::actions
