#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexilon {

enum class PatchError {
    // IPS has no way to shorten a file.
    TargetShorter,
    // IPS offsets have three bytes, so nothing past 16 MiB can be addressed.
    TargetTooLarge,
};

// The bytes of a patch file, or why none could be made.
struct PatchResult {
    std::vector<std::uint8_t> bytes;
    std::optional<PatchError> error;

    [[nodiscard]] bool ok() const noexcept { return !error.has_value(); }
};

// A sentence for the user, in the lower-case words of the tool's other messages.
[[nodiscard]] std::string_view describePatchError(PatchError error) noexcept;

// The bytes a patch makes of the ROM, or the reason it cannot be applied, in the same words.
struct AppliedPatch {
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> error;

    [[nodiscard]] bool ok() const noexcept { return !error.has_value(); }
};

} // namespace vexilon
