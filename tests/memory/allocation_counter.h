#pragma once

#include <cstddef>

// Counts the bytes that operator new hands out in this program, which replaces it for the
// purpose: how much is live now, and the most that was live at once since the last reset.
namespace vexilon::testing::allocations {

[[nodiscard]] std::size_t live() noexcept;
[[nodiscard]] std::size_t peak() noexcept;
// Starts a new peak from what is live now.
void resetPeak() noexcept;
// From now on every request of at least this many bytes fails as a shortage would; 0 ends that.
void refuseFrom(std::size_t bytes) noexcept;

} // namespace vexilon::testing::allocations
