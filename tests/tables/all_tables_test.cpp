/*
 * Runs the eight table decoders and encoders together and checks what no single table can show:
 * that the decoders set 223 fields with none set twice, and that the encoders' 310 bytes do not
 * overlap. The expectations come from the lists in TableUnderTest. Decoding is watched through the
 * store's listener. Encoding is watched through two writers of the same name: the local one logs
 * the calls in order, the one from written_bytes.h keeps the bytes and marks the offsets touched.
 */
#include "core/rom/byte_writer.h"
#include "core/rom/rom_revision.h"
#include "tests/support/written_bytes.h"
#include "tests/tables/table_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace vexilon::testing {
namespace {

using AllTablesTest = TableTest;

// Keeps every positioning and the offset of every byte written, in order.
class RecordingByteWriter final : public ByteWriter {
public:
    // Logs a call that repeats the current offset too, so a needless repositioning shows in the
    // comparison.
    void setPosition(std::size_t offset) override {
        m_position = offset;
        positions.push_back(offset);
    }
    // Drops the value and logs the offset before stepping on: after setPosition(100), two writes
    // log 100 and 101. There is no buffer and so no end to run past; an offset outside the image
    // is logged, not refused.
    void writeByte(std::uint8_t) override { writes.push_back(m_position++); }

    std::vector<std::size_t> positions;
    std::vector<std::size_t> writes;

private:
    std::size_t m_position = 0;
};

TEST_P(AllTablesTest, DecodersSetOnlyTheirOwnFieldsInTheirOrder) {
    const RomFixture fixture = scrambledFixture(GetParam());
    const RomImage image = fixture.image();
    std::map<FieldId, int> setCount;
    for (const TableUnderTest& table : tablesUnderTest()) {
        SCOPED_TRACE(table.name);
        FieldStore store;
        std::vector<FieldId> set;
        // The listener is in place before the decode, and store and list are new for each table,
        // so the list holds one table's fields in the order they were set.
        store.setListener([&](FieldId id, const std::string&) { set.push_back(id); });
        table.decode(image, fixture.anchors(), store);
        EXPECT_EQ(set, table.decodedFields);
        for (const FieldId id : set) {
            ++setCount[id];
        }
    }
    // Together the decoders set every numeric field exactly once.
    EXPECT_EQ(setCount.size(), static_cast<std::size_t>(kFieldCount));
    // The count alone would let a stray id stand in for a missing one. Distinct ids in the right
    // number, each valid and each set once, leave no gap.
    EXPECT_TRUE(std::all_of(setCount.begin(), setCount.end(), [](const auto& entry) {
        return entry.second == 1 && isFieldId(entry.first);
    }));
}

TEST_P(AllTablesTest, EncodersPositionOncePerStretchAndWriteInOrder) {
    const RomFixture fixture = scrambledFixture(GetParam());
    for (const TableUnderTest& table : tablesUnderTest()) {
        SCOPED_TRACE(table.name);
        FieldStore store;
        fillWithZeroTexts(store);
        RecordingByteWriter writer;
        table.encode(store, fixture.anchors(), writer);

        std::vector<std::size_t> starts;
        for (const Stretch& stretch : table.writes) {
            starts.push_back(fixture.offsetOf(stretch.anchor, stretch.distance));
        }
        // A stretch positioned twice, or two stretches run together under one positioning, makes
        // these lists differ.
        EXPECT_EQ(writer.positions, starts);
        EXPECT_EQ(writer.writes, writtenOffsets(table, fixture.anchors()));
    }
}

TEST_P(AllTablesTest, AllTablesWriteDistinctBytesInsideTheRevisionExtent) {
    // Index 0 has to be revision A's signature and index 1 revision B's; scrambledFixture searches
    // by revision instead.
    const RevisionSignature& signature =
        kRevisionSignatures[GetParam() == RomRevision::RevisionA ? 0 : 1];
    const RomFixture fixture = scrambledFixture(GetParam());
    FieldStore store;
    fillWithZeroTexts(store);
    // The qualified name picks the writer from written_bytes.h, since lookup takes a namespace's
    // direct members before those of its unnamed namespace. One writer serves all eight tables, so
    // its marks add up.
    testing::RecordingByteWriter writer(fixture.bytes());
    std::size_t sum = 0;
    for (const TableUnderTest& table : tablesUnderTest()) {
        table.encode(store, fixture.anchors(), writer);
        // Counts the promised bytes table by table, while writtenCount counts distinct offsets. If
        // two tables shared one byte, this sum would stay 310 and the distinct count would fall to
        // 309.
        sum += writtenByteCount(table);
    }
    // 114 weapon, 33 fire-limit, 60 armor, 36 hit, 36 energy, 12 enemy, 13 lightning, 6 tick.
    EXPECT_EQ(writtenCount(writer), 310u);
    EXPECT_EQ(sum, 310u);

    std::vector<std::size_t> written;
    for (std::size_t offset = 0; offset < writer.bytes().size(); ++offset) {
        if (writer.wasWritten(offset)) {
            written.push_back(offset);
        }
    }
    // front and back are undefined on an empty vector, so the test has to stop here.
    ASSERT_FALSE(written.empty());
    // The lowest byte is the first of the armor block, the highest the last of hit row 3.
    EXPECT_EQ(written.front(), GetParam() == RomRevision::RevisionA ? 98884u : 98950u);
    EXPECT_EQ(written.back(), revisionExtent(GetParam()) - 1);
    // No table touches the signature word.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(writer.wasWritten(signature.offset + i));
    }
}

INSTANTIATE_TEST_SUITE_P(BothRevisions, AllTablesTest, ::testing::ValuesIn(kBothRevisions),
                         revisionTestName);

// The lowest and highest file offset each table writes, as the game's two revisions place them.
TEST(TablePlacement, EachTableSpansItsKnownOffsets) {
    struct Case {
        std::string_view table;
        RomRevision revision;
        std::size_t lowest;
        std::size_t highest;
    };
    // Spans may overlap although no byte is shared: in revision A the energy table's 109908 to
    // 110047 lies inside the tick speeds' 109819 to 111398. A table with one stretch fills its
    // span, as armor damage does with 98943 - 98884 + 1 = 60 bytes.
    const Case cases[] = {
        {"weapon damage", RomRevision::RevisionA, 111917, 122026},
        {"weapon damage", RomRevision::RevisionB, 111636, 122029},
        {"fire limits", RomRevision::RevisionA, 105299, 106220},
        {"fire limits", RomRevision::RevisionB, 104938, 105859},
        {"armor damage", RomRevision::RevisionA, 98884, 98943},
        {"armor damage", RomRevision::RevisionB, 98950, 99009},
        {"hit table", RomRevision::RevisionA, 121717, 125806},
        {"hit table", RomRevision::RevisionB, 121720, 125809},
        {"energy and SW time", RomRevision::RevisionA, 109908, 110047},
        {"energy and SW time", RomRevision::RevisionB, 109551, 109690},
        {"enemy stats", RomRevision::RevisionA, 100260, 109835},
        {"enemy stats", RomRevision::RevisionB, 100323, 109478},
        {"lightning energy", RomRevision::RevisionA, 111733, 111774},
        {"lightning energy", RomRevision::RevisionB, 111452, 111493},
        {"tick speeds", RomRevision::RevisionA, 109819, 111398},
        {"tick speeds", RomRevision::RevisionB, 109462, 111117},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.table << " in revision " << revisionName(c.revision));
        // The contents need no scrambling, as the fixture gives only its anchors here.
        const RomFixture fixture(c.revision);
        FieldStore store;
        fillWithZeroTexts(store);
        RecordingByteWriter writer;
        tableUnderTest(c.table).encode(store, fixture.anchors(), writer);
        // On an empty list min_element returns the end, which must not be dereferenced. A failure
        // here ends the whole test, so later cases do not run.
        ASSERT_FALSE(writer.writes.empty());
        EXPECT_EQ(*std::min_element(writer.writes.begin(), writer.writes.end()), c.lowest);
        EXPECT_EQ(*std::max_element(writer.writes.begin(), writer.writes.end()), c.highest);
    }
}

} // namespace
} // namespace vexilon::testing
