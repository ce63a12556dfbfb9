#include "core/mods/patch_fields.h"

#include "core/flows/field_comparison.h"
#include "core/flows/patch_flow.h"
#include "core/mods/stats_bytes.h"

#include <utility>

namespace vexilon {
namespace {

// The fields whose values the patched ROM holds differently from the ROM, and the bytes it changes
// outside both ROMs' stats.
ModFields fieldsBetween(const LoadedRom& rom, const LoadedRom& patched, std::string name) {
    ModFields fields{std::move(name), {}, 0};
    // Taken by value, so a byte that the patch rewrites with what it already held yields no entry.
    for (const FieldId id : differingFields(rom.fields.texts(), patched.fields.texts())) {
        fields.entries.push_back({id, patched.fields.text(id)});
    }
    // Each image is measured with its own anchors, so tables that the patch moves still count as
    // stats.
    fields.bytesOutsideStats = bytesOutsideStats(rom.image().bytes(), rom.anchors(),
                                                 patched.image().bytes(), patched.anchors());
    return fields;
}

} // namespace

Outcome<LoadedRom> patchedRom(const LoadedRom& rom, std::span<const std::uint8_t> patch,
                              AcrossRevisions across) {
    Outcome<PlacedPatch> placed = placePatch(rom, patch);
    if (!placed) {
        return Unexpected(std::move(placed).error());
    }
    // The patched image is returned as it is, with the bytes changed outside the stats. The route
    // below carries over fields alone.
    if (placed->madeFor == rom.revision()) {
        return std::move(placed->patched);
    }
    // The name is left empty because only the entries are used. With AcrossRevisions::Refuse this
    // call fails, and the patch goes no further.
    Outcome<ModFields> fields = fieldsFromPatch(rom, patch, {}, across);
    if (!fields) {
        return Unexpected(std::move(fields).error());
    }
    // Written as "patch rom" would write them, bounds and all.
    FieldStore values = rom.fields;
    // The values start as a copy of the ROM's own, so fields the patch leaves alone keep them.
    for (const StatsEntry& entry : fields->entries) {
        values.setText(entry.id, entry.text);
    }
    Outcome<std::vector<std::uint8_t>> encoded = encodeFields(values, rom.anchors(), rom.image());
    if (!encoded) {
        return Unexpected(std::move(encoded).error());
    }
    return loadImage(RomImage(std::move(*encoded)));
}

Outcome<ModFields> fieldsFromPatch(const LoadedRom& rom, std::span<const std::uint8_t> patch,
                                   std::string name, AcrossRevisions across) {
    Outcome<PlacedPatch> placed = placePatch(rom, patch);
    if (!placed) {
        return Unexpected(std::move(placed).error());
    }
    if (placed->madeFor == rom.revision()) {
        return fieldsBetween(rom, placed->patched, std::move(name));
    }
    if (across == AcrossRevisions::Refuse) {
        return Unexpected(madeForOtherRevision(placed->madeFor, rom.revision()));
    }
    // Read against a ROM of its own revision, where it falls on the fields it was made for.
    const Outcome<LoadedRom> standIn = standInOf(rom, placed->madeFor);
    if (!standIn) {
        return Unexpected(standIn.error());
    }
    Outcome<PlacedPatch> onItsOwn = placePatch(*standIn, patch);
    if (!onItsOwn) {
        return Unexpected(std::move(onItsOwn).error());
    }
    ModFields fields = fieldsBetween(*standIn, onItsOwn->patched, std::move(name));
    fields.acrossFrom = placed->madeFor;
    return fields;
}

// These three faults lie with the patch itself, and their detail can be shown as it stands.
bool isFaultOfThePatch(Fault fault) noexcept {
    return fault == Fault::PatchNotApplied || fault == Fault::PatchTurnsRevision ||
           fault == Fault::PatchOfOtherRevision;
}

std::string patchFaultText(const Failure& failure, std::string_view name) {
    const std::string named = std::string(name) + ": ";
    if (isFaultOfThePatch(failure.fault)) {
        return named + failure.detail;
    }
    // Other faults' details are dropped for one general sentence, still under the patch's name.
    return named + "the patch makes a ROM that does not load";
}

} // namespace vexilon
