/*
 * Tells patch formats apart by their leading bytes and hands the work to the IPS or BPS code.
 * Applying takes the format from the patch itself, while making a patch takes it from the caller,
 * so detection plays no part there.
 */
#include "core/patch/patch_kind.h"

#include "core/patch/bps_patch.h"
#include "core/patch/ips_patch.h"

#include <algorithm>
#include <string_view>

namespace vexilon {

std::optional<PatchKind> patchKindOf(std::span<const std::uint8_t> bytes) noexcept {
    const auto startsWith = [&](std::string_view magic) {
        // The length test comes first, so a file shorter than the magic, even an empty one, is not
        // read past its end.
        return bytes.size() >= magic.size() &&
               std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    if (startsWith(kIpsHeader)) {
        return PatchKind::Ips;
    }
    if (startsWith(kBpsMagic)) {
        return PatchKind::Bps;
    }
    return std::nullopt;
}

AppliedPatch applyPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch) {
    const std::optional<PatchKind> kind = patchKindOf(patch);
    if (!kind) {
        return Unexpected(
            PatchRefusal{"neither an IPS patch (\"PATCH\") nor a BPS patch (\"BPS1\")"});
    }
    return *kind == PatchKind::Ips ? applyIps(source, patch) : applyBps(source, patch);
}

MadePatch makePatch(PatchKind kind, std::span<const std::uint8_t> source,
                    std::span<const std::uint8_t> target) {
    return kind == PatchKind::Ips ? makeIpsPatch(source, target) : makeBpsPatch(source, target);
}

} // namespace vexilon
