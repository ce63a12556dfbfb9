/*
 * Learns which offsets hold stats by running the table encoder against a writer that records
 * positions and drops values, so the map follows the encoder and needs no list of its own. The
 * byte count then builds one map per ROM and skips a difference that either map covers.
 */
#include "core/mods/stats_bytes.h"

#include "core/rom/field_store.h"
#include "core/tables/table_order.h"

#include <algorithm>

namespace vexilon {

namespace {

// Takes no bytes, only notes where they would go.
class OffsetRecorder final : public ByteWriter {
public:
    void setPosition(std::size_t offset) override { m_position = offset; }
    void writeByte(std::uint8_t) override {
        // Grows only as far as needed, with skipped offsets false: on an empty map, setPosition(5)
        // and one write give six entries, only the last true.
        if (m_position >= m_written.size()) {
            m_written.resize(m_position + 1);
        }
        m_written[m_position++] = true;
    }
    [[nodiscard]] std::vector<bool> takeWritten() noexcept { return std::move(m_written); }

private:
    std::vector<bool> m_written;
    std::size_t m_position = 0;
};

bool isStats(const std::vector<bool>& stats, std::size_t offset) {
    // A map ends at its highest written offset, so offsets beyond it are not stats.
    return offset < stats.size() && stats[offset];
}

} // namespace

std::vector<bool> statsBytesOf(const AnchorSet& anchors) {
    // Empty texts encode as 0, or as a bound's limit; either way every field writes its bytes.
    FieldStore scratch;
    OffsetRecorder recorder;
    encodeAllTables(scratch, anchors, recorder);
    return recorder.takeWritten();
}

std::size_t bytesOutsideStats(std::span<const std::uint8_t> a, const AnchorSet& anchorsOfA,
                              std::span<const std::uint8_t> b, const AnchorSet& anchorsOfB) {
    const std::vector<bool> statsOfA = statsBytesOf(anchorsOfA);
    const std::vector<bool> statsOfB = statsBytesOf(anchorsOfB);
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < std::max(a.size(), b.size()); ++offset) {
        // The size tests come first so that neither span is read past its end. Sizes 4 and 6 with
        // equal beginnings give two differences.
        const bool differs = offset >= a.size() || offset >= b.size() || a[offset] != b[offset];
        if (differs && !isStats(statsOfA, offset) && !isStats(statsOfB, offset)) {
            ++count;
        }
    }
    return count;
}

} // namespace vexilon
