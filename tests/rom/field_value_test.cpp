/*
 * Fixes the rules that turn a field's text into a number and back. Parsing does not reject text:
 * it skips leading blanks, takes a sign and a base prefix, reads digits until one does not fit,
 * and wraps at 32 bits. The number can then be moved into a Bound, and rewriteOf and writtenText
 * combine both steps to tell what a patch makes of a typed text. Formatting is the plain decimal
 * counterpart, and its output parses back to the same number.
 */
#include "core/rom/field_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexilon {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct ParseCase {
    std::string_view text;
    std::int32_t value;
};

TEST(ParseFieldValue, ReadsTheTextUpToTheFirstForeignCharacter) {
    // Two literals are split because an escape would otherwise swallow the digits after it: \xA0
    // would take in the 5, and \0 would read 34 as more octal digits. The explicit length of 5
    // keeps the text behind the zero byte in the view. For the wrap-around, 99999999999 less 23 *
    // 2^32 is 1215752191, and $100000010 is 2^32 + 16, which leaves 16.
    const ParseCase cases[] = {
        // Empty text and text without digits.
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+", 0},
        {"$", 0},
        {"%", 0},
        {"-$", 0},
        {" ", 0},
        // Leading spaces and tabs, and nothing else, are skipped.
        {"\t13x", 13},
        {"   42", 42},
        {" \t \t7", 7},
        {"\n5", 0},
        {"\r5", 0},
        {"\v5", 0},
        {"\xC2\xA0"
         "5",
         0},
        // One sign, taken only right before the number.
        {"-42", -42},
        {"+42", 42},
        {"  -42", -42},
        {"- 5", 0},
        {"+ 5", 0},
        {"+-5", 0},
        {"-+5", 0},
        {"--5", 0},
        {"-0", 0},
        // Hexadecimal after a dollar sign, binary after a percent sign.
        {"$1F", 31},
        {"$ff", 255},
        {"$Ab", 171},
        {"-$10", -16},
        {"$-10", 0},
        {"$g1", 0},
        {"$FFFFFFFF", -1},
        {"%101", 5},
        {"%2", 0},
        {"%1012", 5},
        {"-%11", -3},
        {"$%1", 0},
        // Decimal stops at the first character that is not a decimal digit.
        {"0x10", 0},
        {"1e3", 1},
        {"12abc", 12},
        {"12 34", 12},
        {"007", 7},
        {"99.9", 99},
        {"1A", 1},
        {std::string_view("12\0"
                          "34",
                          5),
         12},
        // Wrap-around modulo 2^32, read as two's complement.
        {"2147483647", kMax},
        {"2147483648", kMin},
        {"-2147483648", kMin},
        {"4294967295", -1},
        {"4294967296", 0},
        {"4294967297", 1},
        {"-4294967295", 1},
        {"99999999999", 1215752191},
        {"%1111111111111111111111111111111111", -1},
        {"$100000010", 16},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(parseFieldValue(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(FormatFieldValue, WritesPlainDecimal) {
    // The same case type is used in reverse here: the value is the input and the text is the
    // expected output.
    const ParseCase cases[] = {
        {"0", 0},         {"5", 5},
        {"99", 99},       {"255", 255},
        {"25599", 25599}, {"2147483647", kMax},
        {"-1", -1},       {"-2147483648", kMin},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(formatFieldValue(c.value), c.text);
        // The lowest value belongs in this round trip: its digits alone exceed the positive range,
        // and it comes back through the wrap-around.
        EXPECT_EQ(parseFieldValue(formatFieldValue(c.value)), c.value);
    }
}

TEST(ReadFieldValue, ParsesTheFieldsCurrentText) {
    FieldStore store;
    // A field whose text was never set reads as 0, just like empty text.
    EXPECT_EQ(readFieldValue(store, 58), 0);
    store.setText(58, " $1F");
    store.setText(280, "-7x");
    EXPECT_EQ(readFieldValue(store, 58), 31);
    EXPECT_EQ(readFieldValue(store, 280), -7);
    // Bad text gives a number, but a bad id does not: 281 throws instead of reading as 0.
    EXPECT_THROW(static_cast<void>(readFieldValue(store, 281)), std::out_of_range);
}

struct BoundCase {
    Bound bound;
    std::int32_t value;
    std::int32_t bounded;
};

TEST(BoundedValue, MovesValuesToTheNearerLimit) {
    // Values just inside, on and just outside the limits show that both limits are allowed values.
    // With kHundredsBound a small value is raised to the low limit, not added to it: 50 becomes
    // 100, not 150.
    const BoundCase cases[] = {
        {kByteBound, kMin, 0},
        {kByteBound, -5, 0},
        {kByteBound, -1, 0},
        {kByteBound, 0, 0},
        {kByteBound, 255, 255},
        {kByteBound, 256, 255},
        {kByteBound, 300, 255},
        {kByteBound, kMax, 255},
        {kTwoDigitBound, -5, 0},
        {kTwoDigitBound, 0, 0},
        {kTwoDigitBound, 42, 42},
        {kTwoDigitBound, 99, 99},
        {kTwoDigitBound, 100, 99},
        {kTwoDigitBound, kMax, 99},
        {kHundredsBound, kMin, 100},
        {kHundredsBound, 0, 100},
        {kHundredsBound, 50, 100},
        {kHundredsBound, 99, 100},
        {kHundredsBound, 100, 100},
        {kHundredsBound, 150, 150},
        {kHundredsBound, 199, 199},
        {kHundredsBound, 200, 199},
        {kHundredsBound, 250, 199},
        {kDigitTripleBound, -1, 0},
        {kDigitTripleBound, 0, 0},
        {kDigitTripleBound, 1234, 1234},
        {kDigitTripleBound, 25599, 25599},
        {kDigitTripleBound, 25600, 25599},
        {kDigitTripleBound, 30000, 25599},
    };
    for (const BoundCase& c : cases) {
        EXPECT_EQ(boundedValue(c.value, c.bound), c.bounded)
            << "bound " << c.bound.low << ".." << c.bound.high << ", value " << c.value;
    }
}

// With the limits crossed both tests fire, which shows their order: the low limit first.
TEST(BoundedValue, TestsTheLowLimitFirst) {
    // Low first, 0 is raised to 20 and the second test then lowers that to 10. High first, 0 would
    // pass the limit of 10 and end at 20.
    EXPECT_EQ(boundedValue(0, Bound{20, 10}), 10);
}

// A patch writes a text as it stands only when it is a value inside the bound written plainly;
// a value beyond the bound is bounded, whatever form it was typed in.
TEST(RewriteOf, TellsHowAPatchWritesTheText) {
    // The same text can fall into different classes: "abc" parses as 0, which kByteBound holds, so
    // it is AsNumber, while kHundredsBound raises it to 100, so it is Bounded. "$FF" is both not
    // plain decimal and too large for two digits, and Bounded takes precedence.
    const struct {
        std::string_view text;
        Bound bound;
        TextRewrite rewrite;
        std::string_view written;
    } cases[] = {
        {"42", kByteBound, TextRewrite::None, "42"},
        {"0", kByteBound, TextRewrite::None, "0"},
        {"$1F", kByteBound, TextRewrite::AsNumber, "31"},
        {" 7", kByteBound, TextRewrite::AsNumber, "7"},
        {"abc", kByteBound, TextRewrite::AsNumber, "0"},
        {"", kByteBound, TextRewrite::AsNumber, "0"},
        {"256", kByteBound, TextRewrite::Bounded, "255"},
        {"-1", kByteBound, TextRewrite::Bounded, "0"},
        {"abc", kHundredsBound, TextRewrite::Bounded, "100"},
        {"$FF", kTwoDigitBound, TextRewrite::Bounded, "99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rewriteOf(c.text, c.bound), c.rewrite) << '"' << c.text << '"';
        // The written text is the bounded number in plain decimal, so "$1F" gives "31" and " 7"
        // loses its space.
        EXPECT_EQ(writtenText(c.text, c.bound), c.written) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace vexilon
