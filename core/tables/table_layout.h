#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/byte_writer.h"
#include "core/rom/encoding.h"
#include "core/rom/field_id.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"
#include "core/tables/field_labels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vexilon {

// Which side of a grid the head of a run names.
enum class HeadAxis : std::uint8_t { Row, Column };

// How people name the fields of one run: the run's own head (a row label such as "normal:", or a
// column head such as "max bullets") and one head per field on the other axis.
struct RunLabels {
    std::string_view table;
    std::string_view head;
    HeadAxis headAxis = HeadAxis::Row;
    std::span<const std::string_view> fieldHeads{};
};

enum class RunRole : std::uint8_t {
    // The fields are read from these bytes and written to them.
    Value,
    // Another site of fields written earlier in the same encode: the same bytes go here too, and
    // they are never read.
    Mirror,
};

// Fields with consecutive numbers whose bytes follow one another from anchor + distance, each
// taking its encoding's bytes; zerosAfter bytes of 0 follow them, written and never read.
struct TableRun {
    FieldId firstField;
    int fieldCount;
    Encoding encoding;
    Anchor anchor;
    int distance;
    RunLabels labels{};
    int zerosAfter = 0;
    RunRole role = RunRole::Value;
};

// One table's bytes. The runs are listed in field order; the decoder and the encoder each walk
// them in their own order, given as run indices (empty: as listed). The encoder positions the
// writer only where a run does not continue the previous one at the same anchor.
struct TableLayout {
    std::span<const TableRun> runs;
    std::span<const std::uint8_t> decodeOrder{};
    std::span<const std::uint8_t> encodeOrder{};
};

// Calls visit(run, index) for every field of the layout's value runs, in decode order.
template <class Visit>
void forEachDecodedField(const TableLayout& layout, Visit&& visit) {
    const std::size_t count =
        layout.decodeOrder.empty() ? layout.runs.size() : layout.decodeOrder.size();
    for (std::size_t i = 0; i < count; ++i) {
        const TableRun& run = layout.runs[layout.decodeOrder.empty() ? i : layout.decodeOrder[i]];
        if (run.role != RunRole::Value) {
            continue;
        }
        for (int k = 0; k < run.fieldCount; ++k) {
            visit(run, k);
        }
    }
}

// Sets the text of every field of the layout's value runs, in decode order.
void decodeLayout(const TableLayout& layout, const RomImage& image, const AnchorSet& anchors,
                  FieldStore& store);

// Reads each field's text once, bounds its value and writes its bytes, in encode order;
// mirror runs repeat the bytes just written for their fields, and gaps are written as 0.
void encodeLayout(const TableLayout& layout, const FieldStore& store, const AnchorSet& anchors,
                  ByteWriter& writer);

// The file offset distance bytes from the anchor (distance may be negative).
[[nodiscard]] std::size_t anchorOffset(const AnchorSet& anchors, Anchor anchor, int distance);

// The first byte of field index within its run.
[[nodiscard]] std::size_t fieldOffset(const TableRun& run, int index, const AnchorSet& anchors);

// The number of fields the layout reads and writes (mirror runs not counted).
[[nodiscard]] constexpr int valueFieldCount(const TableLayout& layout) {
    int count = 0;
    for (const TableRun& run : layout.runs) {
        count += run.role == RunRole::Value ? run.fieldCount : 0;
    }
    return count;
}

// The number of gap bytes the layout writes as 0.
[[nodiscard]] constexpr int zeroByteCount(const TableLayout& layout) {
    int count = 0;
    for (const TableRun& run : layout.runs) {
        count += run.zerosAfter;
    }
    return count;
}

[[nodiscard]] constexpr int mirrorRunCount(const TableLayout& layout) {
    int count = 0;
    for (const TableRun& run : layout.runs) {
        count += run.role == RunRole::Mirror ? 1 : 0;
    }
    return count;
}

} // namespace vexilon
