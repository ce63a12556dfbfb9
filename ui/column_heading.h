#pragma once

#include "core/rom/field_id.h"
#include "core/tables/field_labels.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace vexilon {

// A heading over a row of boxes: the table's name and a colon where it has one, then one head
// per column of boxes. Its text keeps the heads apart with runs of spaces, as it has always read;
// where the heads are drawn comes from the columns, not from those spaces.
struct ColumnHeading {
    FieldId number;
    // Empty for a heading without a title.
    std::string_view table;
    // Left to right, one per column.
    std::span<const std::string_view> heads;
    // The spaces before each head in the text.
    std::span<const std::size_t> gaps;
    // The client-area x of the first column's boxes; the others follow a pitch apart.
    int firstColumnX;
};

inline constexpr int kColumnPitch = 50;
inline constexpr int kColumnBoxWidth = 45;

[[nodiscard]] constexpr std::size_t headingLength(const ColumnHeading& heading) {
    std::size_t length = heading.table.empty() ? 0 : heading.table.size() + 1;
    for (std::size_t i = 0; i < heading.heads.size(); ++i) {
        length += heading.gaps[i] + heading.heads[i].size();
    }
    return length;
}

// The heading's text, made once at compile time from its parts.
template <const ColumnHeading& Heading>
struct HeadingText {
    static constexpr std::array<char, headingLength(Heading)> kChars = [] {
        std::array<char, headingLength(Heading)> chars{};
        std::size_t at = 0;
        const auto put = [&](std::string_view part) {
            for (const char c : part) {
                chars[at++] = c;
            }
        };
        if (!Heading.table.empty()) {
            put(Heading.table);
            put(":");
        }
        for (std::size_t i = 0; i < Heading.heads.size(); ++i) {
            for (std::size_t s = 0; s < Heading.gaps[i]; ++s) {
                chars[at++] = ' ';
            }
            put(Heading.heads[i]);
        }
        return chars;
    }();
    static constexpr std::string_view kText{kChars.data(), kChars.size()};
};

namespace headings {

inline constexpr std::array<std::size_t, 6> kLevelGaps{6, 12, 12, 13, 13, 12};

// The enemy row in screen order: field 273 stands last.
inline constexpr std::array<std::string_view, 7> kEnemyHeads{
    kEnemyTitles[0], kEnemyTitles[1], kEnemyTitles[3], kEnemyTitles[4],
    kEnemyTitles[5], kEnemyTitles[6], kEnemyTitles[2],
};
inline constexpr std::array<std::size_t, 7> kEnemyGaps{0, 7, 5, 3, 3, 2, 1};

inline constexpr ColumnHeading kWeaponDamage{13, kWeaponDamageTable, kLevelHeads, kLevelGaps, 80};
inline constexpr ColumnHeading kArmorDamage{14, kArmorDamageTable, kLevelHeads, kLevelGaps, 650};
inline constexpr ColumnHeading kEnergyValues{15, kEnergyValuesTable, kLevelHeads, kLevelGaps, 650};
inline constexpr ColumnHeading kSwTimeLimit{16, kSwTimeLimitTable, kLevelHeads, kLevelGaps, 650};
inline constexpr ColumnHeading kEnemyStats{20, {}, kEnemyHeads, kEnemyGaps, 650};

inline constexpr std::array<const ColumnHeading*, 5> kAll{
    &kWeaponDamage, &kArmorDamage, &kEnergyValues, &kSwTimeLimit, &kEnemyStats,
};

} // namespace headings

// The heading drawn by the label with this number, or nullptr for a plain label.
[[nodiscard]] constexpr const ColumnHeading* columnHeading(FieldId number) noexcept {
    for (const ColumnHeading* heading : headings::kAll) {
        if (heading->number == number) {
            return heading;
        }
    }
    return nullptr;
}

} // namespace vexilon
