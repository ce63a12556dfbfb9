/*
 * Provides bounds-checked reads over one shared, read-only buffer.
 */
#include "core/rom/rom_image.h"

#include "core/rom/little_endian.h"

#include <stdexcept>
#include <string>

namespace vexilon {

RomImage::RomImage(std::vector<std::uint8_t> bytes) : m_size(bytes.size()) {
    // The image points into the vector, which lives as long as the image's last copy.
    const auto owner = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    // This shares the vector's ownership while pointing at its first byte, so the bytes are not
    // copied again.
    m_bytes = std::shared_ptr<const std::uint8_t[]>(owner, owner->data());
}

bool RomImage::contains(std::size_t offset, std::size_t count) const noexcept {
    // Subtracting avoids the wrap-around that offset + count could suffer, and the first test
    // keeps the subtraction from going below zero.
    return offset <= size() && count <= size() - offset;
}

void RomImage::throwOutside(std::size_t offset) const {
    throw std::out_of_range("ROM offset " + std::to_string(offset) + " outside an image of " +
                            std::to_string(size()) + " bytes");
}

std::optional<std::uint32_t> RomImage::wordAt(std::size_t offset) const noexcept {
    if (!contains(offset, 4)) {
        return std::nullopt;
    }
    return readLittleEndian32(bytes().subspan(offset).first<4>());
}

} // namespace vexilon
