#pragma once

#include "core/rom/field_id.h"

#include <string>
#include <string_view>

namespace vexilon {

// "58 Weapon damage / normal / L1: 128 -> 129": a stored value that differs.
[[nodiscard]] std::string changeLine(FieldId id, std::string_view before, std::string_view after);

// "bounded: field 150 (Armor damage / missions 1-5 / L3): "150" -> "99"": a text that a bound
// rewrote while patching.
[[nodiscard]] std::string boundedLine(FieldId id, std::string_view before, std::string_view after);

// "no number: 58 Weapon damage / normal / L1 "0x1F" -> 0": a text that holds no number, and
// the value the patch wrote for it.
[[nodiscard]] std::string noNumberLine(FieldId id, std::string_view text, std::string_view written);

// The text in double quotes, with quotes, backslashes and control characters escaped as JSON
// escapes them, so that any typed text shows on one line.
[[nodiscard]] std::string quotedText(std::string_view text);

} // namespace vexilon
