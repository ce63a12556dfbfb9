#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vexilon {

// What every encoder writes through: an absolute position, then bytes that follow one another.
class ByteWriter {
public:
    virtual ~ByteWriter() = default;

    virtual void setPosition(std::size_t offset) = 0;
    virtual void writeByte(std::uint8_t byte) = 0;

    void writeWord(std::uint32_t word);
    void writeBytes(std::span<const std::uint8_t> bytes);
};

// Applies the writes to a copy of the file's bytes; the patch flow commits the copy to the file
// only when every encoder has run.
class MemoryByteWriter final : public ByteWriter {
public:
    explicit MemoryByteWriter(std::vector<std::uint8_t> bytes);

    void setPosition(std::size_t offset) override;
    // Throws std::out_of_range past the end: sizes never change, and a load refuses an image
    // shorter than its revision's extent, so no encoder of a loaded ROM gets there.
    void writeByte(std::uint8_t byte) override;

    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const noexcept { return m_bytes; }
    [[nodiscard]] std::vector<std::uint8_t> takeBytes() noexcept { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

} // namespace vexilon
