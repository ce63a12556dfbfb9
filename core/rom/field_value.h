#pragma once

#include "core/rom/field_id.h"
#include "core/rom/field_store.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vexilon {

// The inclusive range that an encoding can hold; a value outside it is written as the nearer limit,
// and the field shows that limit once the patch is written.
struct Bound {
    std::int32_t low;
    std::int32_t high;
};

inline constexpr Bound kByteBound{0, 255};
inline constexpr Bound kTwoDigitBound{0, 99};
inline constexpr Bound kHundredsBound{100, 199};
// Every value up to 25599 keeps its count of hundreds inside one byte and so reads back unchanged.
inline constexpr Bound kDigitTripleBound{0, 25599};

// Leading spaces and tabs, one sign, then decimal, "$" hex or "%" binary digits up to the first
// other character, wrapping modulo 2^32. Text without digits is 0. Never fails.
[[nodiscard]] std::int32_t parseFieldValue(std::string_view text) noexcept;

// Whether the whole text is a value as parseFieldValue reads it, spaces and tabs around it
// aside: "0x1F", full-width digits or an empty text hold none, and a patch writes what the
// digits before the first other character make, 0 when there are none.
[[nodiscard]] bool holdsNumber(std::string_view text) noexcept;

[[nodiscard]] std::string formatFieldValue(std::int32_t value);

[[nodiscard]] std::int32_t readFieldValue(const FieldStore& store, FieldId id);

// The value moved to the nearer limit when it lies beyond the bound; the low limit is tested first.
[[nodiscard]] std::int32_t boundedValue(std::int32_t value, Bound bound) noexcept;

// What a patch writes for this text: its value held inside the bound, as decimal text. Equal to
// the text when the text is a value inside the bound, written plainly.
[[nodiscard]] std::string writtenText(std::string_view text, Bound bound);

// How a patch writes a text: as it stands, as the number it holds in another form or none ("$1F"
// as 31, "abc" as 0), or bounded to the nearer limit (390 in a byte as 255).
enum class TextRewrite { None, AsNumber, Bounded };
[[nodiscard]] TextRewrite rewriteOf(std::string_view text, Bound bound);

} // namespace vexilon
