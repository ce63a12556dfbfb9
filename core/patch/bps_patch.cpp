#include "core/patch/bps_patch.h"

#include "core/patch/crc32.h"
#include "core/rom/little_endian.h"

#include <cstddef>
#include <string_view>

namespace vexilon {

namespace {

enum class BpsAction : std::uint64_t { SourceRead = 0, TargetRead = 1 };

// Seven bits a byte, low first, the last byte marked by its top bit; each continuation takes one
// off the rest so that every number has exactly one encoding.
void appendNumber(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (;;) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(static_cast<std::uint8_t>(0x80 | low));
            return;
        }
        out.push_back(low);
        --value;
    }
}

void appendAction(std::vector<std::uint8_t>& out, BpsAction action, std::size_t length) {
    appendNumber(out, (std::uint64_t{length} - 1) << 2 | static_cast<std::uint64_t>(action));
}

void appendCrc(std::vector<std::uint8_t>& out, std::uint32_t crc) {
    const auto bytes = littleEndian32(crc);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

PatchResult makeBpsPatch(std::span<const std::uint8_t> source,
                         std::span<const std::uint8_t> target) {
    std::vector<std::uint8_t> out;
    constexpr std::string_view kMagic = "BPS1";
    out.insert(out.end(), kMagic.begin(), kMagic.end());
    appendNumber(out, source.size());
    appendNumber(out, target.size());
    appendNumber(out, 0);

    const auto same = [&](std::size_t offset) {
        return offset < source.size() && source[offset] == target[offset];
    };
    std::size_t offset = 0;
    while (offset < target.size()) {
        const bool unchanged = same(offset);
        std::size_t end = offset + 1;
        while (end < target.size() && same(end) == unchanged) {
            ++end;
        }
        if (unchanged) {
            appendAction(out, BpsAction::SourceRead, end - offset);
        } else {
            appendAction(out, BpsAction::TargetRead, end - offset);
            out.insert(out.end(), target.begin() + static_cast<std::ptrdiff_t>(offset),
                       target.begin() + static_cast<std::ptrdiff_t>(end));
        }
        offset = end;
    }

    appendCrc(out, crc32Of(source));
    appendCrc(out, crc32Of(target));
    appendCrc(out, crc32Of(out));
    return {std::move(out), std::nullopt};
}

} // namespace vexilon
