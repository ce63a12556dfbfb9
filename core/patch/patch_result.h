#pragma once

#include "core/base/expected.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexilon {

// Why no patch of the wanted kind goes from one byte buffer to the other.
enum class PatchError {
    // IPS has no way to shorten a file.
    TargetShorter,
    // IPS offsets have three bytes, so nothing past 16 MiB can be addressed.
    TargetTooLarge,
};

// A sentence for the user, in the lower-case words of the tool's other messages.
[[nodiscard]] std::string_view describePatchError(PatchError error) noexcept;

// Why a patch does not apply to a ROM, in the same words: the first check it fails, named by its
// place in the patch ("the record at patch byte 12 is cut short").
struct PatchRefusal {
    std::string text;
};

// The bytes of a patch file, or why none could be made.
using MadePatch = Expected<std::vector<std::uint8_t>, PatchError>;

// The bytes a patch makes of the ROM, or why it does not apply.
using AppliedPatch = Expected<std::vector<std::uint8_t>, PatchRefusal>;

} // namespace vexilon
