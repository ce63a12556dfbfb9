/*
 * Pins down where the in-memory writers put bytes: a write starts at the position last set and
 * moves it on, so writes without a new position follow each other, and a word is laid out low byte
 * first. The recording writer also keeps which offsets were touched, whatever value went there. A
 * write that does not fit throws and leaves the size of the buffer alone.
 */
#include "core/rom/byte_writer.h"
#include "tests/support/written_bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace vexilon {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RecordingByteWriter, WritesFromThePositionAndRemembersWhere) {
    testing::RecordingByteWriter writer(Bytes(12, 0xEE));

    writer.setPosition(1);
    writer.writeWord(0x60DC35B9);
    // The word took offsets 1 to 4 and moved the position on, so this byte lands at 5 without
    // another setPosition.
    writer.writeByte(0x07);
    writer.setPosition(9);
    const Bytes run{0x0A, 0x0B, 0x0C};
    writer.writeBytes(run);

    EXPECT_EQ(writer.bytes(),
              (Bytes{0xEE, 0xB9, 0x35, 0xDC, 0x60, 0x07, 0xEE, 0xEE, 0xEE, 0x0A, 0x0B, 0x0C}));
    const bool written[] = {false, true,  true,  true, true, true,
                            false, false, false, true, true, true};
    for (std::size_t i = 0; i < std::size(written); ++i) {
        EXPECT_EQ(writer.wasWritten(i), written[i]) << i;
    }
    // Offset 12 is one past the buffer; asking about it gives false instead of throwing.
    EXPECT_FALSE(writer.wasWritten(12));
    EXPECT_EQ(testing::writtenCount(writer), 8u);
}

// A byte written twice counts once, and keeps the last value: the tick sites are rewritten.
TEST(RecordingByteWriter, CountsEachOffsetOnce) {
    testing::RecordingByteWriter writer(Bytes(4, 0));
    writer.setPosition(2);
    writer.writeByte(0x11);
    writer.setPosition(2);
    writer.writeByte(0x22);
    EXPECT_EQ(testing::writtenCount(writer), 1u);
    EXPECT_EQ(writer.bytes()[2], 0x22);
}

// A byte equal to the one already there still counts as written.
TEST(RecordingByteWriter, AnUnchangedByteIsStillWritten) {
    testing::RecordingByteWriter writer(Bytes(3, 0x5A));
    writer.setPosition(1);
    writer.writeByte(0x5A);
    EXPECT_TRUE(writer.wasWritten(1));
    EXPECT_EQ(testing::writtenCount(writer), 1u);
}

struct PastEndCase {
    const char* name;
    std::size_t size;
    std::size_t position;
    bool word;
};

TEST(MemoryByteWriter, ThrowsPastTheEnd) {
    const PastEndCase cases[] = {
        {"byte at the end", 4, 4, false},         {"byte far past the end", 4, 1000, false},
        {"byte into an empty copy", 0, 0, false}, {"word crossing the end", 6, 3, true},
        {"word right after the end", 6, 6, true},
    };
    for (const PastEndCase& c : cases) {
        MemoryByteWriter writer(Bytes(c.size, 0));
        // This stands outside EXPECT_THROW: a position beyond the end is accepted, and the write
        // that follows it throws.
        writer.setPosition(c.position);
        if (c.word) {
            EXPECT_THROW(writer.writeWord(0x01020304), std::out_of_range) << c.name;
        } else {
            EXPECT_THROW(writer.writeByte(0x01), std::out_of_range) << c.name;
        }
        EXPECT_EQ(writer.bytes().size(), c.size) << "the copy never grows: " << c.name;
    }
}

// The last start that fits: 2 + 4 equals the size of 6, while the crossing case above starts at 3
// and would need 7 bytes.
TEST(MemoryByteWriter, WordAtTheLastFourBytesFits) {
    MemoryByteWriter writer(Bytes(6, 0));
    writer.setPosition(2);
    writer.writeWord(0xFFFEFDFC);
    EXPECT_EQ(writer.bytes(), (Bytes{0, 0, 0xFC, 0xFD, 0xFE, 0xFF}));
    EXPECT_EQ(writer.takeBytes(), (Bytes{0, 0, 0xFC, 0xFD, 0xFE, 0xFF}));
}

} // namespace
} // namespace vexilon
