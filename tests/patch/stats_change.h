#pragma once

#include "core/rom/byte_writer.h"
#include "core/rom/field_value.h"
#include "core/rom/little_endian.h"
#include "core/rom/rom_revision.h"
#include "core/tables/table_order.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Built from the core alone, so that the patch benchmark measures the very changes the tests make.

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
    decodeAllTables(image, anchors, store);
    return store;
}

inline std::vector<std::uint8_t> encodeAll(std::vector<std::uint8_t> bytes, FieldStore store,
                                           const AnchorSet& anchors) {
    MemoryByteWriter writer(std::move(bytes));
    encodeAllTables(store, anchors, writer);
    return writer.takeBytes();
}

// A ROM of the revision's extent with pseudo-random bytes after the 16-byte header and the
// revision's signature in place.
inline std::vector<std::uint8_t> scrambledRomBytes(RomRevision revision, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(revisionExtent(revision));
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 16; i < bytes.size(); ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<std::uint8_t>(state >> 16);
    }
    for (const RevisionSignature& signature : kRevisionSignatures) {
        if (signature.revision == revision) {
            const auto word = littleEndian32(signature.word);
            std::copy(word.begin(), word.end(),
                      bytes.begin() + static_cast<std::ptrdiff_t>(signature.offset));
        }
    }
    return bytes;
}

// A scrambled ROM of the revision, written once without an edit so that every value is in its
// bound and every gap is zeroed; then each field in scope moves by one, down from the upper half
// of its hundred and up from the lower, so that no bound takes the change back.
inline StatsChange statsChange(RomRevision revision, ChangeScope scope, std::uint32_t seed = 1) {
    const std::vector<std::uint8_t> scrambled = scrambledRomBytes(revision, seed);
    const AnchorSet& anchors = *anchorSetFor(revision);
    StatsChange change;
    change.source = encodeAll(scrambled, decodeAll(scrambled, anchors), anchors);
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
