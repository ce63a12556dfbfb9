#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_id.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"
#include "core/rom/rom_revision.h"
#include "core/tables/table_layout.h"
#include "tests/support/rom_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vexilon {
// Lets test names and failure messages show "A" or "B" rather than raw bytes.
void PrintTo(RomRevision revision, std::ostream* out);
} // namespace vexilon

namespace vexilon::testing {

inline constexpr std::array<RomRevision, 2> kBothRevisions{RomRevision::RevisionA,
                                                           RomRevision::RevisionB};

// Bytes in file order at anchor + distance.
struct PlacedBytes {
    Anchor anchor;
    int distance;
    std::vector<std::uint8_t> bytes;
};

// count bytes from anchor + distance that an encoder writes after one positioning.
struct Stretch {
    Anchor anchor;
    int distance;
    int count;
};

// What a table promises, independently of how it is built: the bytes its encoder writes, in
// order, and the fields its decoder sets, in order.
struct TableUnderTest {
    std::string_view name;
    // The table's runs; null for the lightning energy use, which has a layout of its own.
    const TableLayout* layout;
    std::vector<Stretch> writes;
    std::vector<FieldId> decodedFields;
    // A byte that the table's fields read back unchanged, for the index-th byte it writes; null
    // when every byte value does.
    std::uint8_t (*canonicalByte)(std::size_t index) = nullptr;

    void decode(const RomImage& image, const AnchorSet& anchors, FieldStore& store) const;
    void encode(const FieldStore& store, const AnchorSet& anchors, ByteWriter& writer) const;
};

// The eight tables in the order the load flow decodes them.
[[nodiscard]] const std::vector<TableUnderTest>& tablesUnderTest();
[[nodiscard]] const TableUnderTest& tableUnderTest(std::string_view name);

[[nodiscard]] std::vector<FieldId> fieldRange(FieldId first, FieldId last);
[[nodiscard]] std::size_t writtenByteCount(const TableUnderTest& table);
// Every offset the table writes, in write order.
[[nodiscard]] std::vector<std::size_t> writtenOffsets(const TableUnderTest& table,
                                                      const AnchorSet& anchors);

// An image of the revision's extent whose every byte after the header differs from its
// neighbours, with the signature in place, so a stray read or write shows.
[[nodiscard]] RomFixture scrambledFixture(RomRevision revision);

void place(std::vector<std::uint8_t>& bytes, const AnchorSet& anchors, const PlacedBytes& placed);

// A text for every field that its encoding writes as zero bytes without rewriting it.
void fillWithZeroTexts(FieldStore& store);

// Up to a few differing offsets, or the empty text when the buffers are equal.
[[nodiscard]] std::string describeDifferences(std::span<const std::uint8_t> actual,
                                              std::span<const std::uint8_t> expected);

struct DecodeCase {
    std::vector<PlacedBytes> rom;
    FieldId field;
    std::string_view text;
};

struct EncodeCase {
    FieldId field;
    std::string_view typed;
    // The bytes that differ from zero, or that the case is about; every other byte the table
    // writes is expected to be 0.
    std::vector<PlacedBytes> written;
    // What the field shows once the patch is written: the limit when bounded, else the text.
    std::string_view textAfter;
};

struct RoundTripCase {
    std::string_view what;
    // Bytes put over the table's canonical bytes before the load.
    std::vector<PlacedBytes> rom;
    // The only bytes an unedited patch is expected to change, with their new values.
    std::vector<PlacedBytes> rewritten;
};

// Loads each case's bytes and checks the field's text.
void expectDecodes(const TableUnderTest& table, RomRevision revision,
                   std::span<const DecodeCase> cases);

// Encodes from zero texts with one field typed and checks the whole written buffer, the set of
// written offsets, the text a patch writes for the typed one, and that no text was set.
void expectEncodes(const TableUnderTest& table, RomRevision revision,
                   std::span<const EncodeCase> cases);

// Loads and patches without an edit and checks the whole buffer.
void expectRoundTrips(const TableUnderTest& table, RomRevision revision,
                      std::span<const RoundTripCase> cases);

// The revision a parameterised table test runs on, named "A" or "B" in test names.
class TableTest : public ::testing::TestWithParam<RomRevision> {};

[[nodiscard]] std::string revisionTestName(const ::testing::TestParamInfo<RomRevision>& info);

} // namespace vexilon::testing
