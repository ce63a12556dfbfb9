#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace vexilon {

// No ROM of either revision comes near this size; a larger file is a mistaken choice and is never
// read into memory.
inline constexpr std::int64_t kMaxRomFileSize = 64 * 1024 * 1024;

// The whole ROM file, iNES header included, as the last load read it or the last patch wrote it.
class RomImage {
public:
    explicit RomImage(std::vector<std::uint8_t> bytes);
    // Takes over bytes read straight into memory that was never cleared.
    RomImage(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size)
        : m_bytes(std::move(bytes)), m_size(size) {}

    [[nodiscard]] std::size_t size() const noexcept { return m_size; }
    [[nodiscard]] bool contains(std::size_t offset, std::size_t count = 1) const noexcept;

    // Throws std::out_of_range outside the image: a table that reads there has a wrong layout.
    [[nodiscard]] std::uint8_t byteAt(std::size_t offset) const {
        if (offset >= m_size) {
            throwOutside(offset);
        }
        return bytes()[offset];
    }
    // The little-endian word at offset, or nothing when its four bytes are not all inside.
    [[nodiscard]] std::optional<std::uint32_t> wordAt(std::size_t offset) const noexcept;

    [[nodiscard]] std::span<const std::uint8_t> bytes() const noexcept {
        return {m_bytes.get(), m_size};
    }

private:
    [[noreturn]] void throwOutside(std::size_t offset) const;

    // Never changed once made, so a copy of an image shares its bytes instead of doubling them.
    std::shared_ptr<const std::uint8_t[]> m_bytes;
    std::size_t m_size;
};

} // namespace vexilon
