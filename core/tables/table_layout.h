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

// What the walkers rely on: every field belongs to one value run, in ascending runs; the encode
// order lists every run once and writes each field before its mirrors; the decode order lists
// every value run once and no mirror; a run's per-field heads match its fields.
[[nodiscard]] constexpr bool isSoundLayout(const TableLayout& layout) {
    const std::size_t runCount = layout.runs.size();
    const auto encodeRun = [&](std::size_t i) {
        return layout.encodeOrder.empty() ? i : std::size_t{layout.encodeOrder[i]};
    };
    const auto decodeRun = [&](std::size_t i) {
        return layout.decodeOrder.empty() ? i : std::size_t{layout.decodeOrder[i]};
    };
    if (!layout.encodeOrder.empty() && layout.encodeOrder.size() != runCount) {
        return false;
    }
    // Each run once in the encode order; each mirror after a value run holding its fields.
    for (std::size_t i = 0; i < runCount; ++i) {
        if (encodeRun(i) >= runCount) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (encodeRun(j) == encodeRun(i)) {
                return false;
            }
        }
        const TableRun& run = layout.runs[encodeRun(i)];
        if (run.fieldCount < 1 || run.zerosAfter < 0) {
            return false;
        }
        if (!run.labels.fieldHeads.empty() &&
            run.labels.fieldHeads.size() != static_cast<std::size_t>(run.fieldCount)) {
            return false;
        }
        if (run.role == RunRole::Mirror) {
            bool written = false;
            for (std::size_t j = 0; j < i; ++j) {
                const TableRun& earlier = layout.runs[encodeRun(j)];
                written =
                    written ||
                    (earlier.role == RunRole::Value && earlier.firstField == run.firstField &&
                     earlier.fieldCount == run.fieldCount && earlier.encoding == run.encoding);
            }
            if (!written) {
                return false;
            }
        }
    }
    // Value runs hold distinct, ascending, valid fields.
    FieldId next = kFirstFieldId;
    for (const TableRun& run : layout.runs) {
        if (run.role != RunRole::Value) {
            continue;
        }
        if (run.firstField < next || run.firstField + run.fieldCount - 1 > kLastFieldId) {
            return false;
        }
        next = run.firstField + run.fieldCount;
    }
    // The decode order: every value run once, no mirror.
    std::size_t decoded = 0;
    const std::size_t decodeCount =
        layout.decodeOrder.empty() ? runCount : layout.decodeOrder.size();
    for (std::size_t i = 0; i < decodeCount; ++i) {
        if (decodeRun(i) >= runCount) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (decodeRun(j) == decodeRun(i)) {
                return false;
            }
        }
        const RunRole role = layout.runs[decodeRun(i)].role;
        if (role == RunRole::Value) {
            ++decoded;
        } else if (!layout.decodeOrder.empty()) {
            return false;
        }
    }
    std::size_t valueRuns = 0;
    for (const TableRun& run : layout.runs) {
        valueRuns += run.role == RunRole::Value ? 1 : 0;
    }
    return decoded == valueRuns;
}

} // namespace vexilon
