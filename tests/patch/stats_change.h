#pragma once

#include "core/flows/table_order.h"
#include "core/rom/byte_writer.h"
#include "core/rom/field_value.h"
#include "core/rom/rom_revision.h"
#include "tests/support/rom_fixture.h"

#include <cstdint>
#include <vector>

namespace vexilon::testing {

// How much of the stats a change touches.
enum class ChangeScope { OneField, OneTable, AllFields };

// A ROM as "patch rom" leaves it, and the same ROM after an edit of the fields in scope.
struct StatsChange {
    std::vector<std::uint8_t> source;
    std::vector<std::uint8_t> target;
};

inline FieldStore decodeAll(const std::vector<std::uint8_t>& bytes, const AnchorSet& anchors) {
    FieldStore store;
    const RomImage image(bytes);
    for (const TableDecoder decode : kDecodeOrder) {
        decode(image, anchors, store);
    }
    return store;
}

inline std::vector<std::uint8_t> encodeAll(std::vector<std::uint8_t> bytes, FieldStore store,
                                           const AnchorSet& anchors) {
    MemoryByteWriter writer(std::move(bytes));
    for (const TableEncoder encode : kEncodeOrder) {
        encode(store, anchors, writer);
    }
    return writer.takeBytes();
}

// A scrambled ROM of the revision, written once without an edit so that every value is in its
// bound and every gap is zeroed; then each field in scope moves by one, down from the upper half
// of its hundred and up from the lower, so that no bound takes the change back.
inline StatsChange statsChange(RomRevision revision, ChangeScope scope, std::uint32_t seed = 1) {
    RomFixture fixture(revision);
    const RomFixture clean(revision);
    const std::size_t headerSize = 16;
    fixture.scramble(headerSize, fixture.bytes().size() - headerSize, seed);
    for (const RevisionSignature& signature : kRevisionSignatures) {
        if (signature.revision == revision) {
            fixture.set(signature.offset, std::span(clean.bytes()).subspan(signature.offset, 4));
        }
    }
    const AnchorSet& anchors = fixture.anchors();
    StatsChange change;
    change.source = encodeAll(fixture.bytes(), decodeAll(fixture.bytes(), anchors), anchors);
    FieldStore store = decodeAll(change.source, anchors);
    // The armor damage table, as one table.
    const FieldId first = scope == ChangeScope::OneTable ? 148 : kFirstFieldId;
    const FieldId last = scope == ChangeScope::OneField   ? kFirstFieldId
                         : scope == ChangeScope::OneTable ? 207
                                                          : kLastFieldId;
    for (FieldId id = first; id <= last; ++id) {
        const std::int32_t value = readFieldValue(store, id);
        store.setText(id, formatFieldValue(value % 100 >= 50 ? value - 1 : value + 1));
    }
    change.target = encodeAll(change.source, std::move(store), anchors);
    return change;
}

} // namespace vexilon::testing
