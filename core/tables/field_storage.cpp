/*
 * Finds the places in the file that hold one numeric field by searching the run tables that
 * decoding and encoding also use, so no second list of offsets has to be kept in step. The
 * lightning energy use has no run and is answered from its own layout. The caller's anchors turn
 * distances into offsets, and each call builds a fresh result.
 */
#include "core/tables/field_storage.h"

#include "core/rom/encoding.h"
#include "core/tables/lightning_energy.h"
#include "core/tables/table_layout.h"
#include "core/tables/table_order.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vexilon {
namespace {

constexpr std::string_view kLightningEnergyWords =
    "units and tens digits four bytes apart, a hundreds digit, and ten bytes of game code";
// Must equal the length of the array that energyCodeBytes returns.
constexpr std::size_t kEnergyCodeBytes = 10;

FieldStorage lightningEnergyStorage(const AnchorSet& anchors) {
    const LightningEnergyLayout& layout = lightningEnergyLayout();
    FieldStorage storage{kLightningEnergyWords, layout.bound, {}};
    for (const DigitSite& digit : layout.digits) {
        storage.sites.push_back(
            {anchorOffset(anchors, digit.anchor, digit.distance), 1, digit.read});
    }
    storage.sites.push_back(
        {anchorOffset(anchors, layout.codeAnchor, layout.codeDistance), kEnergyCodeBytes, false});
    return storage;
}

} // namespace

FieldStorage fieldStorage(FieldId id, const AnchorSet& anchors) {
    if (!isFieldId(id)) {
        throw std::out_of_range("not a numeric field: " + std::to_string(id));
    }
    if (id == lightningEnergyLayout().field) {
        return lightningEnergyStorage(anchors);
    }
    FieldStorage storage{};
    // The search goes on after a match because mirror runs name the same field again: 279 gathers
    // four sites, one read and three only written.
    for (const TableLayout* layout : kTableLayouts) {
        for (const TableRun& run : layout->runs) {
            if (id < run.firstField || id >= run.firstField + run.fieldCount) {
                continue;
            }
            storage.encoding = encodingWords(run.encoding);
            storage.accepts = boundOf(run.encoding);
            storage.sites.push_back({fieldOffset(run, id - run.firstField, anchors),
                                     byteCount(run.encoding), run.role == RunRole::Value});
        }
    }
    // Stable, so that sites of the same kind keep the order of their runs.
    std::stable_sort(storage.sites.begin(), storage.sites.end(),
                     [](const ByteSite& a, const ByteSite& b) { return a.read && !b.read; });
    return storage;
}

Bound fieldBound(FieldId id) {
    // The anchors move the bytes, never the encoding.
    return fieldStorage(id, kAnchorsRevisionA).accepts;
}

} // namespace vexilon
