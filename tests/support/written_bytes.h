#pragma once

#include "core/rom/byte_writer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vexilon::testing {

// A writer into memory, as the patch's, that also remembers which offsets were written, for the
// tests that check where the encoders write.
class RecordingByteWriter final : public ByteWriter {
public:
    explicit RecordingByteWriter(std::vector<std::uint8_t> bytes)
        : m_memory(std::move(bytes)), m_written(m_memory.bytes().size(), false) {}

    void setPosition(std::size_t offset) override {
        m_memory.setPosition(offset);
        m_position = offset;
    }
    // Throws as the memory writer does past the end, before anything is remembered.
    void writeByte(std::uint8_t byte) override {
        m_memory.writeByte(byte);
        m_written[m_position++] = true;
    }

    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const noexcept {
        return m_memory.bytes();
    }
    [[nodiscard]] bool wasWritten(std::size_t offset) const noexcept {
        return offset < m_written.size() && m_written[offset];
    }

private:
    MemoryByteWriter m_memory;
    std::vector<bool> m_written;
    std::size_t m_position = 0;
};

// How many offsets the writer has written at least once.
[[nodiscard]] inline std::size_t writtenCount(const RecordingByteWriter& writer) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < writer.bytes().size(); ++offset) {
        count += writer.wasWritten(offset) ? 1U : 0U;
    }
    return count;
}

} // namespace vexilon::testing
