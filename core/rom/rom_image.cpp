#include "core/rom/rom_image.h"

#include "core/rom/little_endian.h"

#include <stdexcept>
#include <string>

namespace vexilon {

bool RomImage::contains(std::size_t offset, std::size_t count) const noexcept {
    return offset <= size() && count <= size() - offset;
}

std::uint8_t RomImage::byteAt(std::size_t offset) const {
    if (!contains(offset)) {
        throw std::out_of_range("ROM offset " + std::to_string(offset) + " outside an image of " +
                                std::to_string(size()) + " bytes");
    }
    return (*m_bytes)[offset];
}

std::optional<std::uint32_t> RomImage::wordAt(std::size_t offset) const noexcept {
    if (!contains(offset, 4)) {
        return std::nullopt;
    }
    return readLittleEndian32(bytes().subspan(offset).first<4>());
}

} // namespace vexilon
