#include "cli/show_report.h"

#include "core/patch/crc32.h"
#include "core/tables/field_catalog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vexilon {

namespace {

// One block of the report: a heading beside the column heads, then labelled rows of fields.
struct Section {
    struct Row {
        std::string label;
        std::vector<std::optional<FieldId>> cells;
    };

    std::string heading;
    std::vector<std::string> heads;
    std::vector<Row> rows;
};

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

// Heads wider than a value would widen every column; they take two lines, as in the window.
constexpr std::size_t kNarrowHead = 8;
// Room for three digits in every column, so that the layout stays put from ROM to ROM.
constexpr std::size_t kMinColumnWidth = 3;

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

void addGridRows(Section& section, const FieldGrid& grid) {
    for (int r = 0; r < grid.rowCount; ++r) {
        const FieldId rowFirst = grid.first + r * grid.columnCount;
        Section::Row row{std::string(describeField(rowFirst).row), {}};
        for (int c = 0; c < grid.columnCount; ++c) {
            row.cells.emplace_back(rowFirst + c);
        }
        section.rows.push_back(std::move(row));
    }
}

std::vector<Section> reportSections() {
    std::vector<Section> sections;

    Section weapons{tableHeading(kWeaponGrid.first), levelHeads(kWeaponGrid), {}};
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

    Section armor{tableHeading(kArmorGrid.first), levelHeads(kArmorGrid), {}};
    addGridRows(armor, kArmorGrid);
    addGridRows(armor, kHitGrid);
    sections.push_back(std::move(armor));

    for (const FieldGrid& grid : {kEnergyGrid, kSwTimeGrid}) {
        Section row{tableHeading(grid.first), levelHeads(grid), {}};
        addGridRows(row, grid);
        sections.push_back(std::move(row));
    }

    Section enemy{tableHeading(kEnemyRow.front()), {}, {{"", {}}}};
    for (const FieldId id : kEnemyRow) {
        enemy.heads.emplace_back(describeField(id).column);
        enemy.rows.front().cells.emplace_back(id);
    }
    sections.push_back(std::move(enemy));

    Section singles;
    for (const FieldId id : kSingles) {
        // A single value's row reads as the window's label beside it, colon and all.
        singles.rows.push_back({std::string(describeField(id).row), {id}});
    }
    sections.push_back(std::move(singles));
    return sections;
}

std::vector<std::string> headLines(const std::string& head) {
    const auto space = head.find(' ');
    if (head.size() <= kNarrowHead || space == std::string::npos) {
        return {head};
    }
    return {head.substr(0, space), head.substr(space + 1)};
}

void writeLine(std::ostream& out, std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
}

void writeSection(std::ostream& out, const Section& section, const FieldStore& store) {
    std::vector<std::vector<std::string>> heads;
    std::size_t depth = 0;
    for (const std::string& head : section.heads) {
        heads.push_back(headLines(head));
        depth = std::max(depth, heads.back().size());
    }
    std::size_t labelWidth = section.heading.size();
    std::vector<std::size_t> widths(std::max(heads.size(), std::size_t{1}), kMinColumnWidth);
    for (std::size_t c = 0; c < heads.size(); ++c) {
        for (const std::string& line : heads[c]) {
            widths[c] = std::max(widths[c], line.size());
        }
    }
    for (const Section::Row& row : section.rows) {
        labelWidth = std::max(labelWidth, row.label.size());
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            if (row.cells[c]) {
                widths[c] = std::max(widths[c], store.text(*row.cells[c]).size());
            }
        }
    }
    const auto cell = [&](std::string& line, std::size_t c, const std::string& text) {
        line += "  ";
        line += std::string(widths[c] - std::min(widths[c], text.size()), ' ');
        line += text;
    };
    for (std::size_t l = 0; l < depth; ++l) {
        std::string line = l + 1 == depth ? section.heading : std::string();
        line.resize(labelWidth, ' ');
        for (std::size_t c = 0; c < heads.size(); ++c) {
            // Heads of fewer lines sit on the bottom line, next to the values.
            const std::size_t skip = depth - heads[c].size();
            cell(line, c, l >= skip ? heads[c][l - skip] : std::string());
        }
        writeLine(out, std::move(line));
    }
    for (const Section::Row& row : section.rows) {
        std::string line = row.label;
        line.resize(labelWidth, ' ');
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            cell(line, c, row.cells[c] ? store.text(*row.cells[c]) : std::string());
        }
        writeLine(out, std::move(line));
    }
}

} // namespace

void writeShowReport(std::ostream& out, const LoadedRom& rom) {
    out << "revision: " << revisionName(rom.revision()) << '\n';
    out << "size:     " << rom.image.bytes().size() << " bytes\n";
    out << "CRC32:    " << crc32Text(crc32Of(rom.image.bytes())) << '\n';
    for (const Section& section : reportSections()) {
        out << '\n';
        writeSection(out, section, rom.fields);
    }
}

} // namespace vexilon
