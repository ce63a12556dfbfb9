/*
 * Breaks words and byte runs into single writeByte calls, so a derived writer supplies just the
 * positioning and the one-byte write.
 */
#include "core/rom/byte_writer.h"

#include "core/rom/little_endian.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace vexilon {

void ByteWriter::writeWord(std::uint32_t word) {
    writeBytes(littleEndian32(word));
}

void ByteWriter::writeBytes(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
        writeByte(byte);
    }
}

MemoryByteWriter::MemoryByteWriter(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

// Accepts any offset; the range is checked when a byte is written.
void MemoryByteWriter::setPosition(std::size_t offset) {
    m_position = offset;
}

void MemoryByteWriter::writeByte(std::uint8_t byte) {
    // Tested before the store, so a refused byte leaves the position unchanged, though earlier
    // bytes of the same run stay written.
    if (m_position >= m_bytes.size()) {
        throw std::out_of_range("write at offset " + std::to_string(m_position) +
                                " past the end of " + std::to_string(m_bytes.size()) + " bytes");
    }
    m_bytes[m_position] = byte;
    ++m_position;
}

} // namespace vexilon
