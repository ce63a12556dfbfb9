#pragma once

#include "core/flows/action_names.h"
#include "core/rom/field_id.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace vexilon {

enum class ControlKind { Label, PathField, PushButton, NumericField };

// One control of the main window: its number, kind, place and size in the client area, and the
// text it is created with.
struct ControlSpec {
    FieldId number;
    ControlKind kind;
    int x;
    int y;
    int width;
    int height;
    std::string_view text;
};

inline constexpr std::string_view kWindowTitle = actions::kEditorTitle;
inline constexpr int kClientWidth = 1000;
inline constexpr int kClientHeight = 700;

// Every numeric field's box.
inline constexpr int kFieldBoxWidth = 45;
inline constexpr int kFieldBoxHeight = 20;

inline constexpr FieldId kPathLabelId = 2;
inline constexpr FieldId kViewButtonId = 4;
inline constexpr FieldId kPatchButtonId = 281;
// The buttons that share a mod, in the free strip right of "patch rom".
inline constexpr FieldId kExportPatchButtonId = 282;
inline constexpr FieldId kExportStatsButtonId = 283;
inline constexpr FieldId kImportStatsButtonId = 284;
// Sets the clean ROM that the fields are compared with and a whole mod is exported against.
inline constexpr FieldId kCompareButtonId = 285;
// One past the highest control number.
inline constexpr FieldId kControlNumberLimit = kCompareButtonId + 1;

inline constexpr std::size_t kControlCount = 266;

// Every control of the editor's own layout in creation order, which is also the Tab order.
[[nodiscard]] std::span<const ControlSpec> controlLayout() noexcept;

// The buttons that share a mod and the one that sets a clean ROM, created after every control of
// the layout so that the Tab order among those stays as it is.
[[nodiscard]] std::span<const ControlSpec> shareButtons() noexcept;

} // namespace vexilon
