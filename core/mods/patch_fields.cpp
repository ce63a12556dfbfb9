#include "core/mods/patch_fields.h"

#include "core/mods/stats_bytes.h"
#include "core/patch/patch_kind.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_revision.h"
#include "core/tables/table_order.h"

#include <utility>

namespace vexilon {

PatchFields fieldsFromPatch(const RomImage& rom, const AnchorSet& anchors,
                            std::span<const std::uint8_t> patch, std::string name) {
    AppliedPatch applied = applyPatch(rom.bytes(), patch);
    if (!applied.ok()) {
        return {{}, name + ": " + *applied.error};
    }
    const RomImage patched(std::move(applied.bytes));
    const RomRevision revision = detectRevision(patched);
    if (revision == RomRevision::Unrecognised || patched.size() < revisionExtent(revision)) {
        return {{}, name + ": the patch makes a ROM that does not load"};
    }
    const AnchorSet& patchedAnchors = *anchorSetFor(revision);
    FieldStore before;
    decodeAllTables(rom, anchors, before);
    FieldStore after;
    decodeAllTables(patched, patchedAnchors, after);
    PatchFields result{{std::move(name), {}, 0}, std::nullopt};
    // A decoded text is the plain decimal of the stored value, so equal texts are equal values.
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        if (before.text(id) != after.text(id)) {
            result.fields.entries.push_back({id, after.text(id)});
        }
    }
    result.fields.bytesOutsideStats =
        bytesOutsideStats(rom.bytes(), anchors, patched.bytes(), patchedAnchors);
    return result;
}

} // namespace vexilon
