#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexilon::testing {

// A run of bytes that the target holds differently from the source.
struct ByteRun {
    std::size_t offset;
    std::size_t count;
};

// Bytes that differ from their neighbours, so that a run boundary is never hidden by chance.
inline std::vector<std::uint8_t> patternBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 0x12345678;
    for (std::uint8_t& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// The source with every byte of the runs inverted: each of them differs, each other byte is kept.
inline std::vector<std::uint8_t> withChanges(std::vector<std::uint8_t> bytes,
                                             const std::vector<ByteRun>& runs) {
    for (const ByteRun& run : runs) {
        for (std::size_t i = run.offset; i < run.offset + run.count; ++i) {
            bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
        }
    }
    return bytes;
}

} // namespace vexilon::testing
