#include "core/mods/stats_patch.h"

#include "core/mods/stats_bytes.h"
#include "core/rom/byte_writer.h"
#include "core/tables/table_order.h"

#include <utility>

namespace vexilon {

namespace {

std::vector<std::uint8_t> copyOf(const RomImage& image) {
    return {image.bytes().begin(), image.bytes().end()};
}

std::vector<std::uint8_t> encodedInto(std::vector<std::uint8_t> bytes, FieldStore& store,
                                      const AnchorSet& anchors) {
    MemoryByteWriter writer(std::move(bytes));
    encodeAllTables(store, anchors, writer);
    return writer.takeBytes();
}

} // namespace

std::vector<std::uint8_t> withStatsOf(const RomImage& a, const AnchorSet& anchorsOfA,
                                      const RomImage& b, const AnchorSet& anchorsOfB) {
    if (anchorsOfA.revision != anchorsOfB.revision) {
        FieldStore valuesOfB;
        decodeAllTables(b, anchorsOfB, valuesOfB);
        return encodedInto(copyOf(a), valuesOfB, anchorsOfA);
    }
    std::vector<std::uint8_t> bytes = copyOf(a);
    const std::vector<bool> stats = statsBytesOf(anchorsOfA);
    for (std::size_t offset = 0; offset < stats.size(); ++offset) {
        if (stats[offset]) {
            // Both hold every table of the revision, so both reach every offset of its stats.
            bytes.at(offset) = b.byteAt(offset);
        }
    }
    return bytes;
}

PatchResult makeStatsPatch(PatchKind kind, const RomImage& a, const AnchorSet& anchorsOfA,
                           const RomImage& b, const AnchorSet& anchorsOfB) {
    return makePatch(kind, a.bytes(), withStatsOf(a, anchorsOfA, b, anchorsOfB));
}

PatchResult makeModPatch(PatchKind kind, const RomImage& clean, const AnchorSet& anchors,
                         FieldStore& store) {
    return makePatch(kind, clean.bytes(), encodedInto(copyOf(clean), store, anchors));
}

} // namespace vexilon
