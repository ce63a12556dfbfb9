/*
 * Builds patches that carry only stats. Each maker first produces the full target bytes, either
 * B's stats laid over A or a field store encoded into the clean ROM, and then hands them to
 * patchTo, which compares them with the source image.
 */
#include "core/mods/stats_patch.h"

#include "core/flows/patch_flow.h"
#include "core/mods/stats_bytes.h"

#include <utility>

namespace vexilon {

namespace {

// Takes the target as an Outcome so that a failure to build it passes through unchanged and no
// patch is attempted.
Outcome<std::vector<std::uint8_t>> patchTo(PatchKind kind, const RomImage& source,
                                           Outcome<std::vector<std::uint8_t>> target) {
    if (!target) {
        return target;
    }
    MadePatch patch = makePatch(kind, source.bytes(), *target);
    if (!patch) {
        return failed(patch.error());
    }
    return std::move(*patch);
}

} // namespace

Outcome<std::vector<std::uint8_t>> withStatsOf(const LoadedRom& a, const LoadedRom& b) {
    if (a.revision() != b.revision()) {
        return encodeFields(b.fields, a.anchors(), a.image());
    }
    // Starts from a copy of A, so offsets outside the stats keep A's bytes.
    std::vector<std::uint8_t> bytes(a.image().bytes().begin(), a.image().bytes().end());
    const std::vector<bool> stats = statsBytesOf(a.anchors());
    for (std::size_t offset = 0; offset < stats.size(); ++offset) {
        // Both hold every table of the revision, so both reach every offset of its stats.
        if (stats[offset]) {
            bytes.at(offset) = b.image().byteAt(offset);
        }
    }
    return bytes;
}

Outcome<std::vector<std::uint8_t>> makeStatsPatch(PatchKind kind, const LoadedRom& a,
                                                  const LoadedRom& b) {
    return patchTo(kind, a.image(), withStatsOf(a, b));
}

Outcome<std::vector<std::uint8_t>> makeModPatch(PatchKind kind, const LoadedRom& clean,
                                                const FieldStore& fields) {
    return patchTo(kind, clean.image(), encodeFields(fields, clean.anchors(), clean.image()));
}

} // namespace vexilon
