/*
 * Reads numbers out of field texts and tells how a patch would write them. scanFieldValue does all
 * the reading: parseFieldValue keeps its value, and holdsNumber checks what follows its digits.
 * writtenText and rewriteOf both start from parseFieldValue, so they judge a text by the same
 * number that readFieldValue returns.
 */
#include "core/rom/field_value.h"

#include <optional>

namespace vexilon {
namespace {

// Letters up to F are valued first and then held against the base: 'A' is 10, taken in hex and
// refused in decimal and binary.
std::optional<std::uint32_t> digitValue(char c, std::uint32_t base) noexcept {
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9') {
        digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else {
        return std::nullopt;
    }
    if (digit >= base) {
        return std::nullopt;
    }
    return digit;
}

// What a text reads as: its value, how many digits made it, and where the digits end.
struct Scan {
    std::int32_t value;
    // Sets "0" apart from "abc" or "-", which also have the value 0 but no digits.
    std::size_t digits;
    // An index into the whole text, so it counts leading blanks, the sign and the prefix too.
    std::size_t end;
};

Scan scanFieldValue(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    }
    // Unsigned arithmetic gives the wrap-around modulo 2^32 without overflow.
    std::uint32_t value = 0;
    const std::size_t first = i;
    for (; i < text.size(); ++i) {
        const std::optional<std::uint32_t> digit = digitValue(text[i], base);
        if (!digit) {
            break;
        }
        value = value * base + *digit;
    }
    if (negative) {
        // For "-$10" the 16 becomes 0xFFFFFFF0, which the cast below turns into -16.
        value = 0u - value;
    }
    return {static_cast<std::int32_t>(value), i - first, i};
}

} // namespace

std::int32_t parseFieldValue(std::string_view text) noexcept {
    return scanFieldValue(text).value;
}

bool holdsNumber(std::string_view text) noexcept {
    const Scan scan = scanFieldValue(text);
    // When the digits run to the end of the text the search finds nothing, so "12" and "12 " pass
    // while "12x" fails.
    const std::size_t rest = text.find_first_not_of(" \t", scan.end);
    return scan.digits > 0 && rest == std::string_view::npos;
}

std::string formatFieldValue(std::int32_t value) {
    return std::to_string(value);
}

std::int32_t boundedValue(std::int32_t value, Bound bound) noexcept {
    if (value < bound.low) {
        value = bound.low;
    }
    if (value > bound.high) {
        value = bound.high;
    }
    return value;
}

std::string writtenText(std::string_view text, Bound bound) {
    return formatFieldValue(boundedValue(parseFieldValue(text), bound));
}

TextRewrite rewriteOf(std::string_view text, Bound bound) {
    const std::int32_t value = parseFieldValue(text);
    // The range is tested before the form: "$190" is 400, so for a byte it counts as Bounded, not
    // AsNumber.
    if (value < bound.low || value > bound.high) {
        return TextRewrite::Bounded;
    }
    // Any other spelling of the number differs from its plain form: "007" and "+7" both format as
    // "7".
    return formatFieldValue(value) == text ? TextRewrite::None : TextRewrite::AsNumber;
}

std::int32_t readFieldValue(const FieldStore& store, FieldId id) {
    return parseFieldValue(store.text(id));
}

} // namespace vexilon
