#pragma once

#include "core/rom/byte_writer.h"

#include <cstddef>

namespace vexilon::testing {

// How many offsets the writer has written at least once.
[[nodiscard]] inline std::size_t writtenCount(const MemoryByteWriter& writer) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < writer.bytes().size(); ++offset) {
        count += writer.wasWritten(offset) ? 1U : 0U;
    }
    return count;
}

} // namespace vexilon::testing
