#include "cli/stats_bytes.h"

#include "core/rom/byte_writer.h"
#include "core/tables/table_order.h"

#include <algorithm>
#include <vector>

namespace vexilon {

namespace {

// The offsets that "patch rom" writes in this ROM, found by running every encoder over a copy.
std::vector<bool> statsBytesOf(const LoadedRom& rom) {
    MemoryByteWriter writer(std::vector<std::uint8_t>(rom.bytes().begin(), rom.bytes().end()));
    // A bound may rewrite a text; the ROM's own fields stay as they were loaded.
    FieldStore store = rom.store();
    encodeAllTables(store, rom.anchors(), writer);
    std::vector<bool> written(rom.bytes().size());
    for (std::size_t offset = 0; offset < written.size(); ++offset) {
        written[offset] = writer.wasWritten(offset);
    }
    return written;
}

} // namespace

std::size_t bytesOutsideStats(const LoadedRom& a, const LoadedRom& b) {
    const std::vector<bool> statsOfA = statsBytesOf(a);
    const std::vector<bool> statsOfB = statsBytesOf(b);
    const auto bytesA = a.bytes();
    const auto bytesB = b.bytes();
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < std::max(bytesA.size(), bytesB.size()); ++offset) {
        const bool differs =
            offset >= bytesA.size() || offset >= bytesB.size() || bytesA[offset] != bytesB[offset];
        const bool stats = (offset < statsOfA.size() && statsOfA[offset]) ||
                           (offset < statsOfB.size() && statsOfB[offset]);
        if (differs && !stats) {
            ++count;
        }
    }
    return count;
}

} // namespace vexilon
