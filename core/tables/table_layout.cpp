/*
 * Turns run descriptions into reads and writes, so that a table needs only data and no code of its
 * own. Both directions get their offsets from the same anchor arithmetic, which keeps them on the
 * same bytes. Decoding fills the store with text, and encoding reads that text back, field by
 * field, through a writer whose position carries over from run to run.
 */
#include "core/tables/table_layout.h"

#include "core/rom/field_value.h"

#include <optional>

namespace vexilon {
namespace {

std::size_t orderedRun(std::span<const std::uint8_t> order, std::size_t i) {
    return order.empty() ? i : order[i];
}

std::size_t runByteCount(const TableRun& run) {
    return static_cast<std::size_t>(run.fieldCount) * byteCount(run.encoding) +
           static_cast<std::size_t>(run.zerosAfter);
}

} // namespace

// Added as signed numbers so that a negative distance steps back from the anchor; the sum must not
// fall below zero, or the cast wraps it to a huge offset.
std::size_t anchorOffset(const AnchorSet& anchors, Anchor anchor, int distance) {
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(anchors[anchor]) + distance);
}

std::size_t fieldOffset(const TableRun& run, int index, const AnchorSet& anchors) {
    return anchorOffset(anchors, run.anchor, run.distance) +
           static_cast<std::size_t>(index) * byteCount(run.encoding);
}

void decodeLayout(const TableLayout& layout, const RomImage& image, const AnchorSet& anchors,
                  FieldStore& store) {
    forEachDecodedField(layout, [&](const TableRun& run, int k) {
        const std::int32_t value = decodeValue(run.encoding, image, fieldOffset(run, k, anchors));
        store.setText(run.firstField + k, formatFieldValue(value));
    });
}

void encodeLayout(const TableLayout& layout, const FieldStore& store, const AnchorSet& anchors,
                  ByteWriter& writer) {
    // The bounded value of every field written so far, for the mirror sites that repeat it.
    std::array<std::int32_t, kFieldCount> written{};
    // Empty at first, so the first run always positions the writer.
    std::optional<Anchor> previousAnchor;
    std::size_t next = 0;
    for (std::size_t i = 0; i < layout.runs.size(); ++i) {
        const TableRun& run = layout.runs[orderedRun(layout.encodeOrder, i)];
        const std::size_t start = fieldOffset(run, 0, anchors);
        if (previousAnchor != run.anchor || next != start) {
            writer.setPosition(start);
        }
        for (int k = 0; k < run.fieldCount; ++k) {
            const FieldId id = run.firstField + k;
            std::int32_t& value = written[static_cast<std::size_t>(id - kFirstFieldId)];
            if (run.role == RunRole::Value) {
                value = encodeValue(run.encoding, store, id, writer);
            } else {
                // A mirror run must come after its value run in the encode order and belong to the
                // same layout; otherwise the value here is still the initial 0.
                writer.writeBytes(encodeBytes(run.encoding, value).view());
            }
        }
        for (int z = 0; z < run.zerosAfter; ++z) {
            writer.writeByte(0);
        }
        previousAnchor = run.anchor;
        // Gap bytes count too: six plain bytes and two zeros end at 8, just where the next weapon
        // row starts, so no repositioning is needed.
        next = start + runByteCount(run);
    }
}

} // namespace vexilon
