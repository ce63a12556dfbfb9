/*
 * Checks both directions between a field's value and its ROM bytes, for six encodings. Decoding is
 * compared with nibbleDecimal, an independent calculation, over complete or near-complete sets of
 * raw bytes, including bytes that are not proper digits. Encoding starts from a field's text in a
 * FieldStore: the text is parsed, the number is moved into the encoding's bound, and its bytes go
 * to a ByteWriter at the current position. The store must come out unchanged, so the tests listen
 * for text changes and look at the text at each write as well as afterwards.
 */
#include "core/rom/encoding.h"
#include "tests/support/written_bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vexilon {
namespace {

// The encoding is passed to encodeValue explicitly, so the tests use this one id with each of
// them; it just names the slot that holds the text.
constexpr FieldId kField = 150;

// What each encoding takes in the ROM and which values it holds, written out here rather than
// taken from the code under test.
struct EncodingShape {
    Encoding encoding;
    const char* name;
    std::size_t byteCount;
    std::int32_t low;
    // Both limits are inclusive, so an encoding holds high - low + 1 values.
    std::int32_t high;
};

// The triple reaches 25599 because its hundreds byte is a plain number up to 255: 255 * 100 + 99.
// PackedBcd100 keeps only the part above 100, so 150 is stored as 0x50.
constexpr EncodingShape kShapes[] = {
    {Encoding::PlainByte, "PlainByte", 1, 0, 255},
    {Encoding::PackedBcd, "PackedBcd", 1, 0, 99},
    {Encoding::PackedBcd100, "PackedBcd100", 1, 100, 199},
    {Encoding::DigitPair, "DigitPair", 2, 0, 99},
    {Encoding::DigitPairTensFirst, "DigitPairTensFirst", 2, 0, 99},
    {Encoding::DigitTriple, "DigitTriple", 3, 0, 25599},
};

const char* nameOf(Encoding encoding) {
    for (const EncodingShape& shape : kShapes) {
        if (shape.encoding == encoding) {
            return shape.name;
        }
    }
    return "?";
}

// Nibbles of c read as decimal digits, by shifts and masks: hundreds from bit 8 up.
std::int32_t nibbleDecimal(std::uint32_t c) {
    // Nibbles above 9 are not rejected but weighted like digits: 0x1F gives 1 * 10 + 15 = 25 and
    // 0xFF gives 165. The hundreds part is not masked, so it may exceed 15: 0xC34 gives 12 * 100 +
    // 34 = 1234.
    return static_cast<std::int32_t>((c >> 8) * 100 + ((c >> 4) & 0xF) * 10 + (c & 0xF));
}

TEST(Encoding, ByteCountsAndBounds) {
    for (const EncodingShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        EXPECT_EQ(byteCount(shape.encoding), shape.byteCount);
        EXPECT_EQ(boundOf(shape.encoding).low, shape.low);
        EXPECT_EQ(boundOf(shape.encoding).high, shape.high);
    }
}

struct SingleByteDecoding {
    Encoding encoding;
    const char* name;
    // The expected value is calculated from the raw byte, so bytes outside the encoding's bound
    // are covered too: PackedBcd decodes 0xFF to 165 although it encodes no more than 99.
    std::function<std::int32_t(std::uint8_t)> expected;
};

TEST(DecodeValue, SingleByteEncodingsOverEveryByte) {
    const SingleByteDecoding decodings[] = {
        {Encoding::PlainByte, "PlainByte", [](std::uint8_t b) { return std::int32_t{b}; }},
        {Encoding::PackedBcd, "PackedBcd", [](std::uint8_t b) { return nibbleDecimal(b); }},
        {Encoding::PackedBcd100, "PackedBcd100",
         [](std::uint8_t b) { return 100 + nibbleDecimal(b); }},
    };
    std::vector<std::uint8_t> bytes(256);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Each offset holds its own number, so the loop variable below serves both as the offset
        // to read and as the byte expected there.
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    const RomImage image(bytes);
    for (const SingleByteDecoding& d : decodings) {
        SCOPED_TRACE(d.name);
        for (std::size_t b = 0; b < 256; ++b) {
            ASSERT_EQ(decodeValue(d.encoding, image, b), d.expected(static_cast<std::uint8_t>(b)))
                << "byte " << b;
        }
    }
}

struct DecodeExample {
    Encoding encoding;
    std::vector<std::uint8_t> bytes;
    std::int32_t value;
    std::string_view text;
};

// Digit bytes are joined by OR, so a units byte of 16 or more overlaps the tens nibble.
TEST(DecodeValue, Examples) {
    // For the pair {5, 16} the tens byte is shifted up four bits and joined: 5 | 0x100 is 0x105,
    // which reads as 105. With {0x1F, 0} the units byte supplies the tens nibble itself: 1 * 10 +
    // 15 = 25.
    const DecodeExample examples[] = {
        {Encoding::PlainByte, {0xFF}, 255, "255"},
        {Encoding::PackedBcd, {0x05}, 5, "5"},
        {Encoding::PackedBcd, {0x1F}, 25, "25"},
        {Encoding::PackedBcd, {0xA0}, 100, "100"},
        {Encoding::PackedBcd, {0xFF}, 165, "165"},
        {Encoding::PackedBcd100, {0x00}, 100, "100"},
        {Encoding::PackedBcd100, {0x50}, 150, "150"},
        {Encoding::DigitPair, {5, 16}, 105, "105"},
        {Encoding::DigitPair, {0x1F, 0}, 25, "25"},
        {Encoding::DigitPair, {7, 4}, 47, "47"},
        {Encoding::DigitPairTensFirst, {4, 7}, 47, "47"},
        {Encoding::DigitPairTensFirst, {16, 5}, 105, "105"},
        {Encoding::DigitTriple, {4, 3, 12}, 1234, "1234"},
        {Encoding::DigitTriple, {9, 9, 255}, 25599, "25599"},
        {Encoding::DigitTriple, {0, 0, 0}, 0, "0"},
    };
    for (const DecodeExample& e : examples) {
        const RomImage image(e.bytes);
        const std::int32_t value = decodeValue(e.encoding, image, 0);
        EXPECT_EQ(value, e.value) << e.text;
        // Decoded values are shown as they are, even beyond the bound used for encoding, such as
        // 165 for a packed byte.
        EXPECT_EQ(formatFieldValue(value), e.text);
    }
}

struct PairDecoding {
    Encoding encoding;
    const char* name;
    // The two pair encodings differ in byte order alone; once units and tens are told apart, the
    // same formula gives the value.
    bool tensFirst;
};

TEST(DecodeValue, DigitPairsOverEveryPairOfBytes) {
    const PairDecoding decodings[] = {
        {Encoding::DigitPair, "DigitPair", false},
        {Encoding::DigitPairTensFirst, "DigitPairTensFirst", true},
    };
    for (const PairDecoding& d : decodings) {
        SCOPED_TRACE(d.name);
        std::vector<std::uint8_t> bytes;
        // Two bytes for each of the 256 * 256 pairs.
        bytes.reserve(2 * 65536);
        for (std::uint32_t tens = 0; tens < 256; ++tens) {
            for (std::uint32_t units = 0; units < 256; ++units) {
                const auto u = static_cast<std::uint8_t>(units);
                const auto t = static_cast<std::uint8_t>(tens);
                bytes.push_back(d.tensFirst ? t : u);
                bytes.push_back(d.tensFirst ? u : t);
            }
        }
        const RomImage image(bytes);
        for (std::uint32_t tens = 0; tens < 256; ++tens) {
            for (std::uint32_t units = 0; units < 256; ++units) {
                // Must follow the order of the filling loops above, with tens as the outer one:
                // tens 4 and units 7 are at 2 * (4 * 256 + 7) = 2062.
                const std::size_t offset = 2 * (tens * 256 + units);
                // The shift binds tighter than the OR, so only the tens byte is moved up.
                // Assertions that stop the test keep one fault from being reported for thousands
                // of pairs.
                ASSERT_EQ(decodeValue(d.encoding, image, offset), nibbleDecimal(units | tens << 4))
                    << "units " << units << ", tens " << tens;
            }
        }
    }
}

// Every units and tens byte against hundreds bytes that matter, and every hundreds byte against
// units and tens bytes that overlap it or each other.
TEST(DecodeValue, DigitTripleOverDigitByteCombinations) {
    struct Triple {
        std::uint32_t units, tens, hundreds;
    };
    std::vector<Triple> triples;
    // A tens byte of 16 or more reaches bit 8 and overlaps the hundreds. These values put
    // different bits there, from none at 0 to all eight at 0xFF, without running through all 2^24
    // triples.
    for (const std::uint32_t hundreds : {0u, 1u, 9u, 10u, 12u, 0x80u, 0xFFu}) {
        for (std::uint32_t tens = 0; tens < 256; ++tens) {
            for (std::uint32_t units = 0; units < 256; ++units) {
                triples.push_back({units, tens, hundreds});
            }
        }
    }
    // Units and tens, in that order. {0x10, 0x10} joins to 0x110, which gives 110 when the
    // hundreds byte is 0; {0xFF, 0xFF} joins to 0xFFF, so its upper four bits coincide with the
    // low bits of the hundreds byte.
    const std::uint32_t lowPairs[][2] = {{0, 0},    {9, 9},       {0x1F, 0},
                                         {0, 0x1F}, {0x10, 0x10}, {0xFF, 0xFF}};
    for (const auto& pair : lowPairs) {
        for (std::uint32_t hundreds = 0; hundreds < 256; ++hundreds) {
            triples.push_back({pair[0], pair[1], hundreds});
        }
    }

    std::vector<std::uint8_t> bytes;
    for (const Triple& t : triples) {
        bytes.push_back(static_cast<std::uint8_t>(t.units));
        bytes.push_back(static_cast<std::uint8_t>(t.tens));
        bytes.push_back(static_cast<std::uint8_t>(t.hundreds));
    }
    const RomImage image(bytes);
    for (std::size_t i = 0; i < triples.size(); ++i) {
        const Triple& t = triples[i];
        // Triples are stored units first, three bytes each, so triple i starts at 3 * i.
        ASSERT_EQ(decodeValue(Encoding::DigitTriple, image, 3 * i),
                  nibbleDecimal(t.units | t.tens << 4 | t.hundreds << 8))
            << "units " << t.units << ", tens " << t.tens << ", hundreds " << t.hundreds;
    }
}

TEST(DecodeValue, ThrowsWhenABytePassesTheEndOfTheImage) {
    const RomImage image(std::vector<std::uint8_t>(8, 0x11));
    for (const EncodingShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        // The last offset from which the whole value fits: a triple in 8 bytes may start at 5 and
        // use 5 to 7. One further on, its last byte would be at 8, so a partly readable value must
        // throw as well.
        const std::size_t lastStart = image.size() - shape.byteCount;
        EXPECT_NO_THROW(static_cast<void>(decodeValue(shape.encoding, image, lastStart)));
        EXPECT_THROW(static_cast<void>(decodeValue(shape.encoding, image, lastStart + 1)),
                     std::out_of_range);
    }
}

// Every value an encoding holds survives a patch and the next load, and its text is left alone.
// The values are written one after another from a single position, as a table run writes them.
TEST(EncodeValue, EveryValueInsideTheBoundRoundTrips) {
    for (const EncodingShape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        // Both limits count: 100 to 199 makes 100 values.
        const auto count = static_cast<std::size_t>(shape.high - shape.low + 1);
        FieldStore store;
        std::size_t notifications = 0;
        store.setListener([&](FieldId, const std::string&) { ++notifications; });
        // The buffer has exactly the room the values need. Together with the written count below,
        // this shows that consecutive values leave no gap and do not overlap.
        testing::RecordingByteWriter writer(
            std::vector<std::uint8_t>(count * shape.byteCount, 0xEE));
        writer.setPosition(0);

        for (std::int32_t v = shape.low; v <= shape.high; ++v) {
            const std::string text = formatFieldValue(v);
            store.setText(kField, text);
            // The returned number is the one written; inside the bound it equals the number typed.
            ASSERT_EQ(encodeValue(shape.encoding, store, kField, writer), v);
            ASSERT_EQ(store.text(kField), text);
        }
        // The listener hears the setText calls of the loop, one for each value; a text set by
        // encodeValue would raise the count above that.
        EXPECT_EQ(notifications, count) << "only the test's own texts were set";
        EXPECT_EQ(testing::writtenCount(writer), count * shape.byteCount);

        const RomImage image(writer.bytes());
        for (std::int32_t v = shape.low; v <= shape.high; ++v) {
            // The distance from the low limit gives the index, so 150 in PackedBcd100 is read at
            // offset 50 and 1234 in DigitTriple at 3702.
            const auto offset = static_cast<std::size_t>(v - shape.low) * shape.byteCount;
            ASSERT_EQ(decodeValue(shape.encoding, image, offset), v);
        }
    }
}

// Records the field's text as it stands when each byte reaches the writer.
class RecordingWriter final : public ByteWriter {
public:
    // The store is held by reference and must outlive the writer. Its text is looked up at each
    // write, so a change made after construction is seen.
    RecordingWriter(const FieldStore& store, FieldId id) : m_store(store), m_id(id) {}

    // The position itself is dropped; bytes are kept in the order they arrive, and the count shows
    // whether the encoder moved the writer.
    void setPosition(std::size_t) override { ++positionings; }
    void writeByte(std::uint8_t byte) override {
        bytes.push_back(byte);
        textsAtWrite.push_back(m_store.text(m_id));
    }

    std::vector<std::uint8_t> bytes;
    std::vector<std::string> textsAtWrite;
    int positionings = 0;

private:
    const FieldStore& m_store;
    FieldId m_id;
};

struct EncodeCase {
    Encoding encoding;
    std::string_view text;
    // The number expected back from encodeValue, after bounding.
    std::int32_t value;
    // What the field shows once the patch is written: the limit when bounded, else the text.
    std::string_view textAfter;
    std::vector<std::uint8_t> bytes;
};

TEST(EncodeValue, BoundsTheValueAndLeavesTheText) {
    // Parsing wraps at 32 bits before the bound is applied, so "4294967295" and "$FFFFFFFF" become
    // -1 and end at 0, not at the high limit. Text without a number parses as 0, which
    // PackedBcd100 raises to 100 and stores as the byte 0x00.
    const EncodeCase cases[] = {
        {Encoding::PlainByte, "-5", 0, "0", {0x00}},
        {Encoding::PlainByte, "300", 255, "255", {0xFF}},
        {Encoding::PlainByte, "4294967295", 0, "0", {0x00}},
        {Encoding::PlainByte, "255", 255, "255", {0xFF}},
        {Encoding::PlainByte, "$ff", 255, "$ff", {0xFF}},
        {Encoding::PlainByte, "%101", 5, "%101", {0x05}},
        {Encoding::PlainByte, "", 0, "", {0x00}},
        {Encoding::PackedBcd, "-5", 0, "0", {0x00}},
        {Encoding::PackedBcd, "100", 99, "99", {0x99}},
        {Encoding::PackedBcd, "99", 99, "99", {0x99}},
        {Encoding::PackedBcd, " 42x", 42, " 42x", {0x42}},
        {Encoding::PackedBcd, "abc", 0, "abc", {0x00}},
        {Encoding::PackedBcd, "", 0, "", {0x00}},
        {Encoding::PackedBcd100, "50", 100, "100", {0x00}},
        {Encoding::PackedBcd100, "250", 199, "199", {0x99}},
        {Encoding::PackedBcd100, "150", 150, "150", {0x50}},
        {Encoding::PackedBcd100, "-150", 100, "100", {0x00}},
        {Encoding::PackedBcd100, "", 100, "100", {0x00}},
        {Encoding::PackedBcd100, "none", 100, "100", {0x00}},
        {Encoding::DigitPair, "-5", 0, "0", {0, 0}},
        {Encoding::DigitPair, "123", 99, "99", {9, 9}},
        {Encoding::DigitPair, "47", 47, "47", {7, 4}},
        {Encoding::DigitPair, "x", 0, "x", {0, 0}},
        {Encoding::DigitPairTensFirst, "47", 47, "47", {4, 7}},
        {Encoding::DigitPairTensFirst, "-1", 0, "0", {0, 0}},
        {Encoding::DigitPairTensFirst, "2147483648", 0, "0", {0, 0}},
        {Encoding::DigitPairTensFirst, "1000", 99, "99", {9, 9}},
        {Encoding::DigitTriple, "30000", 25599, "25599", {9, 9, 255}},
        {Encoding::DigitTriple, "25600", 25599, "25599", {9, 9, 255}},
        {Encoding::DigitTriple, "1234abc", 1234, "1234abc", {4, 3, 12}},
        {Encoding::DigitTriple, "-5", 0, "0", {0, 0, 0}},
        {Encoding::DigitTriple, "$FFFFFFFF", 0, "0", {0, 0, 0}},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << nameOf(c.encoding) << " \"" << c.text << '"');
        FieldStore store;
        store.setText(kField, std::string(c.text));
        std::vector<std::string> seen;
        // Installed after the typed text is set, so that whatever it records comes from
        // encodeValue.
        store.setListener([&](FieldId, const std::string& text) { seen.push_back(text); });
        RecordingWriter writer(store, kField);

        EXPECT_EQ(encodeValue(c.encoding, store, kField, writer), c.value);

        // The text stays as typed; a bounded one is written as the limit.
        EXPECT_EQ(store.text(kField), c.text);
        // Comparing the final text is not enough: a text that was changed and then put back would
        // still leave entries here.
        EXPECT_TRUE(seen.empty());
        // The two texts differ only where the value was bounded. "$ff" is inside the bound, so its
        // row keeps the typed form, which is not what formatFieldValue gives for 255.
        if (c.textAfter != c.text) {
            EXPECT_EQ(formatFieldValue(c.value), c.textAfter);
        }
        EXPECT_EQ(writer.bytes, c.bytes);
        // Catches a text that is altered while the bytes go out, one entry for each byte written.
        for (const std::string& textAtWrite : writer.textsAtWrite) {
            EXPECT_EQ(textAtWrite, c.text);
        }
        EXPECT_EQ(writer.positionings, 0) << "the encoder writes where the table left the writer";
    }
}

TEST(EncodeValue, WritesAtTheWritersCurrentPosition) {
    FieldStore store;
    store.setText(kField, "1234");
    testing::RecordingByteWriter writer(std::vector<std::uint8_t>(10, 0xEE));
    writer.setPosition(5);

    // 1234 becomes units 4, tens 3 and hundreds 12 at offsets 5 to 7, so the next byte belongs at
    // 8.
    static_cast<void>(encodeValue(Encoding::DigitTriple, store, kField, writer));
    // The writer is left after the value's bytes.
    writer.writeByte(0x55);

    EXPECT_EQ(writer.bytes(),
              (std::vector<std::uint8_t>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 4, 3, 12, 0x55, 0xEE}));
    // Three bytes of the value and the one after it; the untouched 0xEE bytes on both sides are
    // not counted.
    EXPECT_EQ(testing::writtenCount(writer), 4u);
}

} // namespace
} // namespace vexilon
