#pragma once

#include "core/patch/patch_result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace vexilon {

// "PATCH", then records of a 3-byte big-endian offset, a 2-byte big-endian size and the bytes,
// then "EOF". Offsets count from the start of the file, header included.
inline constexpr std::string_view kIpsHeader = "PATCH";
inline constexpr std::string_view kIpsEnd = "EOF";
inline constexpr std::size_t kIpsMaxTargetSize = std::size_t{1} << 24;
inline constexpr std::size_t kIpsRecordHeaderSize = 5;
inline constexpr std::size_t kIpsMaxRecordSize = 0xFFFF;
// A record at this offset would begin with the bytes "EOF" and end the patch for any applier.
inline constexpr std::size_t kIpsEofOffset = 0x454F46;

// The fewest patch bytes that cover every changed byte: two runs of changes become one record
// where one record over the gap is shorter than two, and a run of one byte value longer than
// three bytes becomes a run record (size 0, a count and the byte). A target longer than the
// source gets its extra bytes as records; a shorter one is refused.
[[nodiscard]] MadePatch makeIpsPatch(std::span<const std::uint8_t> source,
                                     std::span<const std::uint8_t> target);

// The source with the patch's records applied: a record with a size of 0 is a run of one byte
// (a 2-byte count, then the byte), a record past the end lengthens the file, and three bytes after
// "EOF" give the size the file is cut to. A patch that breaks the format gives its reason.
[[nodiscard]] AppliedPatch applyIps(std::span<const std::uint8_t> source,
                                    std::span<const std::uint8_t> patch);

// Where one record writes: its first offset and how many bytes, a run's included.
struct IpsSpan {
    std::size_t offset;
    std::size_t size;
};

// Hands every record that writes to onRecord, in the patch's order, and stops at "EOF"; gives the
// first break of the format it meets before there, as applyIps would.
[[nodiscard]] std::optional<PatchRefusal>
forEachIpsRecord(std::span<const std::uint8_t> patch, const std::function<void(IpsSpan)>& onRecord);

} // namespace vexilon
