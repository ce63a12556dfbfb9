/*
 * Finds what a patch does to the fields by applying it in memory, loading the result as a ROM and
 * comparing the two field stores. Comparing texts by field id rather than bytes by offset keeps
 * the result meaningful even when the two ROMs have different anchors.
 */
#include "core/mods/patch_fields.h"

#include "core/mods/stats_bytes.h"
#include "core/patch/patch_kind.h"

#include <utility>

namespace vexilon {

Outcome<LoadedRom> patchedRom(const LoadedRom& rom, std::span<const std::uint8_t> patch) {
    AppliedPatch applied = applyPatch(rom.image.bytes(), patch);
    if (!applied) {
        return failed(std::move(applied).error());
    }
    return loadImage(RomImage(std::move(*applied)));
}

Outcome<ModFields> fieldsFromPatch(const LoadedRom& rom, std::span<const std::uint8_t> patch,
                                   std::string name) {
    Outcome<LoadedRom> patched = patchedRom(rom, patch);
    if (!patched) {
        return Unexpected(std::move(patched).error());
    }
    ModFields fields{std::move(name), {}, 0};
    // A loaded text is the plain decimal of the stored value, so equal texts are equal values.
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        if (rom.fields.text(id) != patched->fields.text(id)) {
            fields.entries.push_back({id, patched->fields.text(id)});
        }
    }
    // Each image is paired with its own anchors, because the patched bytes may load as another
    // revision.
    fields.bytesOutsideStats = bytesOutsideStats(rom.image.bytes(), *rom.anchors,
                                                 patched->image.bytes(), *patched->anchors);
    return fields;
}

std::string patchFaultText(const Failure& failure, std::string_view name) {
    const std::string named = std::string(name) + ": ";
    // Any other fault comes from loading the patched bytes, so one fixed sentence stands in for
    // its detail.
    if (failure.fault == Fault::PatchNotApplied) {
        return named + failure.detail;
    }
    return named + "the patch makes a ROM that does not load";
}

} // namespace vexilon
