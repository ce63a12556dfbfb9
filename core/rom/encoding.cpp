/*
 * Converts field values to and from the bytes a ROM holds. The rule table gives each encoding's
 * size, bound and wording, while the switches in decodeValue and encodeBytes give its layout; a
 * change to one encoding must keep all three in agreement. For writing, encodeValue reads the
 * field's text, bounds the number and passes its bytes to the writer.
 */
#include "core/rom/encoding.h"

#include "core/rom/digits.h"

namespace vexilon {
namespace {

struct EncodingRule {
    Encoding encoding;
    std::size_t byteCount;
    Bound bound;
    std::string_view words;
};

// One row per encoding: how many bytes it takes, which values it can hold, and how to say it.
constexpr std::array<EncodingRule, 6> kEncodingRules{{
    {Encoding::PlainByte, 1, kByteBound, "one byte"},
    {Encoding::PackedBcd, 1, kTwoDigitBound, "two decimal digits in one byte"},
    {Encoding::PackedBcd100, 1, kHundredsBound, "two decimal digits in one byte, counted from 100"},
    {Encoding::DigitPair, 2, kTwoDigitBound, "two digit bytes, units first"},
    {Encoding::DigitPairTensFirst, 2, kTwoDigitBound, "two digit bytes, tens first"},
    {Encoding::DigitTriple, 3, kDigitTripleBound,
     "three bytes: the units digit, the tens digit, then the hundreds as a whole byte"},
}};

// The enumerator serves as the row index, so a misplaced row would hand out another encoding's
// rule; the check below stops the build in that case.
constexpr const EncodingRule& ruleOf(Encoding encoding) noexcept {
    return kEncodingRules[static_cast<std::size_t>(encoding)];
}

static_assert([] {
    for (std::size_t i = 0; i < kEncodingRules.size(); ++i) {
        if (static_cast<std::size_t>(kEncodingRules[i].encoding) != i) {
            return false;
        }
    }
    return true;
}());

} // namespace

std::size_t byteCount(Encoding encoding) noexcept {
    return ruleOf(encoding).byteCount;
}

Bound boundOf(Encoding encoding) noexcept {
    return ruleOf(encoding).bound;
}

std::string_view encodingWords(Encoding encoding) noexcept {
    return ruleOf(encoding).words;
}

std::int32_t decodeValue(Encoding encoding, const RomImage& image, std::size_t offset) {
    // byteAt throws std::out_of_range outside the image, so decodeValue can throw where
    // encodeBytes cannot.
    const auto at = [&](std::size_t i) -> std::uint32_t { return image.byteAt(offset + i); };
    std::uint32_t value = 0;
    switch (encoding) {
    case Encoding::PlainByte:
        value = at(0);
        break;
    case Encoding::PackedBcd:
        value = joinNibbles2(at(0));
        break;
    case Encoding::PackedBcd100:
        value = 100 + joinNibbles2(at(0));
        break;
    case Encoding::DigitPair:
        // Units 5 and tens 4 make 0x45, read as 45. A units byte above 15 reaches into the bits of
        // the tens, where the OR merges instead of adding.
        value = joinNibbles3(at(0) | at(1) * 16);
        break;
    case Encoding::DigitPairTensFirst:
        value = joinNibbles3(at(1) | at(0) * 16);
        break;
    case Encoding::DigitTriple:
        // Bytes 5, 0 and 16 make 0x1005, read as 16 * 100 + 0 + 5 = 1605.
        value = joinNibbles3(at(0) | at(1) * 16 | at(2) * 256);
        break;
    }
    return static_cast<std::int32_t>(value);
}

EncodedBytes encodeBytes(Encoding encoding, std::int32_t value) noexcept {
    const Digits d = splitDigits(value);
    switch (encoding) {
    case Encoding::PlainByte:
        return {{lowByte(value)}, 1};
    case Encoding::PackedBcd:
    case Encoding::PackedBcd100:
        // The hundreds digit falls away here: 142 is stored as 0x42, and decodeValue adds the 100
        // back.
        return {{packBcd(value)}, 1};
    case Encoding::DigitPair:
        return {{lowByte(d.units), lowByte(d.tens)}, 2};
    case Encoding::DigitPairTensFirst:
        return {{lowByte(d.tens), lowByte(d.units)}, 2};
    case Encoding::DigitTriple:
        // The hundreds are not split further: 25599 gives 9, 9 and 255.
        return {{lowByte(d.units), lowByte(d.tens), lowByte(d.hundreds)}, 3};
    }
    return {};
}

std::int32_t encodeValue(Encoding encoding, const FieldStore& store, FieldId id,
                         ByteWriter& writer) {
    // Bounding has to come first because encodeBytes cuts without notice: 300 as a plain byte
    // would become 0x2C, while the bound makes it 255.
    const std::int32_t value = boundedValue(readFieldValue(store, id), boundOf(encoding));
    writer.writeBytes(encodeBytes(encoding, value).view());
    return value;
}

} // namespace vexilon
