#include "core/tables/field_sections.h"

#include "core/tables/field_catalog.h"

#include <array>

namespace vexilon {
namespace {

// Fields first, first + 1, ... laid out as rows of columnCount, as the window's tables are.
struct FieldGrid {
    FieldId first;
    int rowCount;
    int columnCount;
};

constexpr FieldGrid kWeaponGrid{58, 15, 6};
constexpr FieldGrid kArmorGrid{148, 10, 6};
constexpr FieldGrid kHitGrid{220, 3, 6};
constexpr FieldGrid kEnergyGrid{208, 1, 6};
constexpr FieldGrid kSwTimeGrid{214, 1, 6};
// The fire-limit grid stands beside the first eleven weapon rows, one column of fields each.
constexpr std::array<FieldId, 3> kFireLimitColumns{238, 249, 260};
constexpr int kFireLimitRows = 11;
// The enemy row as the window shows it: 273 stands in the last column.
constexpr std::array<FieldId, 7> kEnemyRow{271, 272, 274, 275, 276, 277, 273};
// The single values from top to bottom.
constexpr std::array<FieldId, 3> kSingles{279, 280, 278};

std::string tableHeading(FieldId id) {
    return std::string(describeField(id).table) + ":";
}

std::vector<std::string> levelHeads(const FieldGrid& grid) {
    std::vector<std::string> heads;
    for (int c = 0; c < grid.columnCount; ++c) {
        heads.emplace_back(describeField(grid.first + c).column);
    }
    return heads;
}

void addGridRows(FieldSection& section, const FieldGrid& grid) {
    for (int r = 0; r < grid.rowCount; ++r) {
        const FieldId rowFirst = grid.first + r * grid.columnCount;
        FieldSection::Row row{std::string(describeField(rowFirst).row), {}};
        for (int c = 0; c < grid.columnCount; ++c) {
            row.cells.emplace_back(rowFirst + c);
        }
        section.rows.push_back(std::move(row));
    }
}

} // namespace

std::vector<FieldSection> fieldSections() {
    std::vector<FieldSection> sections;

    FieldSection weapons{tableHeading(kWeaponGrid.first), levelHeads(kWeaponGrid), {}};
    for (const FieldId column : kFireLimitColumns) {
        weapons.heads.emplace_back(describeField(column).column);
    }
    addGridRows(weapons, kWeaponGrid);
    for (int r = 0; r < kWeaponGrid.rowCount; ++r) {
        for (const FieldId column : kFireLimitColumns) {
            weapons.rows[static_cast<std::size_t>(r)].cells.push_back(
                r < kFireLimitRows ? std::optional<FieldId>(column + r) : std::nullopt);
        }
    }
    sections.push_back(std::move(weapons));

    FieldSection armor{tableHeading(kArmorGrid.first), levelHeads(kArmorGrid), {}};
    addGridRows(armor, kArmorGrid);
    addGridRows(armor, kHitGrid);
    sections.push_back(std::move(armor));

    for (const FieldGrid& grid : {kEnergyGrid, kSwTimeGrid}) {
        FieldSection row{tableHeading(grid.first), levelHeads(grid), {}};
        addGridRows(row, grid);
        sections.push_back(std::move(row));
    }

    FieldSection enemy{tableHeading(kEnemyRow.front()), {}, {{"", {}}}};
    for (const FieldId id : kEnemyRow) {
        enemy.heads.emplace_back(describeField(id).column);
        enemy.rows.front().cells.emplace_back(id);
    }
    sections.push_back(std::move(enemy));

    FieldSection singles;
    for (const FieldId id : kSingles) {
        // A single value's row reads as the window's label beside it, colon and all.
        singles.rows.push_back({std::string(describeField(id).row), {id}});
    }
    sections.push_back(std::move(singles));
    return sections;
}

} // namespace vexilon
