// Any bytes as a patch, applied to a source of a chosen size: the readers give bytes or a reason,
// never a crash; and wherever the tests' own plain appliers also accept the patch, both make the
// same bytes of it.
//
// Input: a control byte (bit 0 mends the checksums of a BPS patch so that its actions are read at
// all, the other bits choose the source's size), then the patch.
#include "core/patch/crc32.h"
#include "core/patch/patch_kind.h"
#include "core/rom/little_endian.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/patch/patch_appliers.h"
#include "tests/patch/patch_buffers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

using namespace vexilon;
using fuzz::require;

namespace {

constexpr std::size_t kBpsFooterSize = 12;

void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t word) {
    const auto little = littleEndian32(word);
    std::copy(little.begin(), little.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// The footer's source and patch checksums made right; the target's stays as the input has it.
void mendBpsChecksums(std::vector<std::uint8_t>& patch, std::span<const std::uint8_t> source) {
    const std::size_t footer = patch.size() - kBpsFooterSize;
    putWord(patch, footer, crc32Of(source));
    putWord(patch, footer + 8, crc32Of(std::span(patch).first(footer + 8)));
}

// What the tests' applier makes of the patch, or nothing where it refuses it: it knows less of
// each format than the readers, so a refusal there proves nothing.
std::optional<std::vector<std::uint8_t>> plainlyApplied(PatchKind kind,
                                                        const std::vector<std::uint8_t>& patch,
                                                        const std::vector<std::uint8_t>& source) {
    try {
        if (kind == PatchKind::Bps) {
            return testing::applyBps(patch, source);
        }
        std::vector<std::uint8_t> file = source;
        (void)testing::applyIps(patch, file);
        return file;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t control = size > 0 ? data[0] : 0;
    std::vector<std::uint8_t> patch(data + (size > 0 ? 1 : 0), data + size);
    const std::vector<std::uint8_t> source = testing::patternBytes((control >> 1) * 131u);
    const std::optional<PatchKind> kind = patchKindOf(patch);
    if ((control & 1) != 0 && kind == PatchKind::Bps && patch.size() >= kBpsFooterSize + 4) {
        mendBpsChecksums(patch, source);
    }

    const AppliedPatch applied = applyPatch(source, patch);

    if (!applied.has_value()) {
        require(!applied.error().text.empty(), "a refused patch names its reason");
        return 0;
    }
    require(kind.has_value(), "only an IPS or a BPS patch is applied");
    if (const auto plain = plainlyApplied(*kind, patch, source)) {
        require(applied.value() == *plain, "the reader and the plain applier agree");
    }
    return 0;
}
