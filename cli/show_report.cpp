/*
 * Prints a ROM's revision, size and digests, then its fields as one text table for each section.
 * writeSection works in two passes: it first measures heads, labels and values, then prints with
 * the widths it found, so columns line up within a section but may differ between sections. Every
 * table line goes through writeLine, which drops trailing blanks.
 */
#include "cli/show_report.h"

#include "core/patch/crc32.h"
#include "core/patch/rom_identity.h"
#include "core/tables/field_sections.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vexilon {

namespace {

// Heads wider than a value would widen every column; they take two lines, as in the window.
constexpr std::size_t kNarrowHead = 8;
// Room for three digits in every column, so that the layout stays put from ROM to ROM.
constexpr std::size_t kMinColumnWidth = 3;

// Splits at the first space only, so there are never more than two lines: "Weapon damage", 13
// characters, becomes "Weapon" and "damage", while a long head without a space stays whole.
std::vector<std::string> headLines(const std::string& head) {
    const auto space = head.find(' ');
    if (head.size() <= kNarrowHead || space == std::string::npos) {
        return {head};
    }
    return {head.substr(0, space), head.substr(space + 1)};
}

void writeLine(std::ostream& out, std::string line) {
    // On a line of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
}

void writeSection(std::ostream& out, const FieldSection& section, const FieldStore& store) {
    std::vector<std::vector<std::string>> heads;
    std::size_t depth = 0;
    for (const std::string& head : section.heads) {
        heads.push_back(headLines(head));
        depth = std::max(depth, heads.back().size());
    }
    std::size_t labelWidth = section.heading.size();
    // At least one column exists even without heads, so that a row's single value has a width to
    // use.
    std::vector<std::size_t> widths(std::max(heads.size(), std::size_t{1}), kMinColumnWidth);
    for (std::size_t c = 0; c < heads.size(); ++c) {
        for (const std::string& line : heads[c]) {
            widths[c] = std::max(widths[c], line.size());
        }
    }
    for (const FieldSection::Row& row : section.rows) {
        labelWidth = std::max(labelWidth, row.label.size());
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            if (row.cells[c]) {
                widths[c] = std::max(widths[c], store.text(*row.cells[c]).size());
            }
        }
    }
    const auto cell = [&](std::string& line, std::size_t c, const std::string& text) {
        line += "  ";
        // Aligns to the right: "58" in a column of width 3 gets one blank beyond the two that
        // separate columns. The min keeps the unsigned subtraction from wrapping if a text is
        // wider than its column.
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
    for (const FieldSection::Row& row : section.rows) {
        std::string line = row.label;
        line.resize(labelWidth, ' ');
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            // An empty cell is still padded to full width, or the values after it would slide to
            // the left.
            cell(line, c, row.cells[c] ? store.text(*row.cells[c]) : std::string());
        }
        writeLine(out, std::move(line));
    }
}

} // namespace

void writeShowReport(std::ostream& out, const LoadedRom& rom) {
    out << "revision: " << revisionName(rom.revision()) << '\n';
    out << "size:     " << rom.image().bytes().size() << " bytes\n";
    const RomIdentity identity = identifyRom(rom.image().bytes());
    out << "CRC32:    " << crc32Text(identity.whole.crc32) << '\n';
    out << "SHA-1:    " << sha1Text(identity.whole.sha1) << '\n';
    if (identity.withoutHeader) {
        out << kWithoutHeader << digestsText(*identity.withoutHeader) << '\n';
    }
    for (const FieldSection& section : fieldSections()) {
        out << '\n';
        writeSection(out, section, rom.fields);
    }
}

} // namespace vexilon
