#pragma once

namespace vexilon {

// The number of a control of the main window; 58 to 280 are the numeric fields.
using FieldId = int;

inline constexpr FieldId kFirstFieldId = 58;
inline constexpr FieldId kLastFieldId = 280;
inline constexpr int kFieldCount = kLastFieldId - kFirstFieldId + 1;

[[nodiscard]] constexpr bool isFieldId(int id) noexcept {
    return id >= kFirstFieldId && id <= kLastFieldId;
}

} // namespace vexilon
