#pragma once

#include "core/rom/byte_writer.h"
#include "core/rom/field_store.h"
#include "core/rom/field_value.h"
#include "core/rom/rom_image.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vexilon {

// The ways the ROM holds one value. PackedBcd100 is packed BCD with an implied hundreds digit 1.
enum class Encoding {
    PlainByte,
    PackedBcd,
    PackedBcd100,
    DigitPair,
    DigitPairTensFirst,
    DigitTriple,
};

// The bytes of one value in file order.
struct EncodedBytes {
    std::array<std::uint8_t, 3> bytes{};
    std::size_t count = 0;

    [[nodiscard]] std::span<const std::uint8_t> view() const noexcept {
        return std::span(bytes).first(count);
    }
};

[[nodiscard]] std::size_t byteCount(Encoding encoding) noexcept;
[[nodiscard]] Bound boundOf(Encoding encoding) noexcept;
// How the encoding keeps a value, in words for the user: "two decimal digits in one byte".
[[nodiscard]] std::string_view encodingWords(Encoding encoding) noexcept;

// The value held by the encoding's bytes starting at offset; never negative.
[[nodiscard]] std::int32_t decodeValue(Encoding encoding, const RomImage& image,
                                       std::size_t offset);

// The bytes for a value that already lies inside the encoding's bound.
[[nodiscard]] EncodedBytes encodeBytes(Encoding encoding, std::int32_t value) noexcept;

// Reads the field's text once, bounds its value and writes the bytes at the writer's current
// position; the text stays as it is. Returns the bounded value.
std::int32_t encodeValue(Encoding encoding, const FieldStore& store, FieldId id,
                         ByteWriter& writer);

} // namespace vexilon
