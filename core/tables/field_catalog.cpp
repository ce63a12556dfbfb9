/*
 * Gives each numeric field its table, row and column texts and joins them into a label. The
 * catalog is filled from the value runs of the table layouts plus the lightning energy field, and
 * describeField looks ids up in it. fieldLabel works on that lookup, so it throws for the same
 * ids.
 */
#include "core/tables/field_catalog.h"

#include "core/tables/lightning_energy.h"
#include "core/tables/table_layout.h"
#include "core/tables/table_order.h"

#include <array>
#include <cstddef>
#include <stdexcept>

namespace vexilon {
namespace {

using Catalog = std::array<FieldDescription, kFieldCount>;

// The run's head goes on the axis headAxis names, the field's own head on the other. Without field
// heads that other text stays empty.
FieldDescription describe(const RunLabels& labels, int index) {
    const std::string_view other = labels.fieldHeads.empty()
                                       ? std::string_view{}
                                       : labels.fieldHeads[static_cast<std::size_t>(index)];
    if (labels.headAxis == HeadAxis::Row) {
        return {labels.table, labels.head, other};
    }
    return {labels.table, other, labels.head};
}

void add(Catalog& catalog, FieldId id, FieldDescription description) {
    // An id below the first one wraps to a huge index, so at() throws for it as for one past the
    // end.
    catalog.at(static_cast<std::size_t>(id - kFirstFieldId)) = description;
}

// Every field is named by the table that holds it, from the labels of its own descriptors.
Catalog buildCatalog() {
    Catalog catalog{};
    for (const TableLayout* layout : kTableLayouts) {
        for (const TableRun& run : layout->runs) {
            if (run.role != RunRole::Value) {
                continue;
            }
            for (int k = 0; k < run.fieldCount; ++k) {
                add(catalog, run.firstField + k, describe(run.labels, k));
            }
        }
    }
    const LightningEnergyLayout& lightning = lightningEnergyLayout();
    add(catalog, lightning.field, describe(lightning.labels, 0));
    return catalog;
}

} // namespace

FieldDescription describeField(FieldId id) {
    if (!isFieldId(id)) {
        throw std::out_of_range("not a numeric field: " + std::to_string(id));
    }
    // Built on the first valid call and kept; the range check above is what makes the unchecked
    // index valid.
    static const Catalog catalog = buildCatalog();
    return catalog[static_cast<std::size_t>(id - kFirstFieldId)];
}

std::string_view plainLabelText(std::string_view text) noexcept {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    text.remove_prefix(first);
    // Trailing blanks and colons go in any mix, so " HP : " becomes "HP". The result still points
    // into the caller's text.
    while (!text.empty() && (text.back() == ' ' || text.back() == ':')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string fieldLabel(FieldId id, std::string_view separator) {
    const FieldDescription description = describeField(id);
    const std::array<std::string_view, 3> parts{plainLabelText(description.table),
                                                plainLabelText(description.row),
                                                plainLabelText(description.column)};
    // Sized once: a whole export builds a label for every field.
    std::size_t size = 2 * separator.size();
    for (const std::string_view part : parts) {
        size += part.size();
    }
    std::string label;
    label.reserve(size);
    for (const std::string_view part : parts) {
        if (part.empty()) {
            continue;
        }
        // The separator goes only between parts that have text, so an empty row gives "table,
        // column" without a doubled comma.
        if (!label.empty()) {
            label += separator;
        }
        label += part;
    }
    return label;
}

std::string fieldName(FieldId id) {
    return fieldLabel(id, ", ");
}

} // namespace vexilon
