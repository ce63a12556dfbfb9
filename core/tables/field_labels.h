#pragma once

#include <array>
#include <string_view>

namespace vexilon {

// Every text that names fields, as the window shows it: the tables, their rows and their columns.
// The window's labels, the field catalog and the command-line tool all read them from here.

inline constexpr std::string_view kWeaponDamageTable = "Weapon damage";
inline constexpr std::string_view kArmorDamageTable = "Armor damage";
inline constexpr std::string_view kEnergyValuesTable = "Energy values";
inline constexpr std::string_view kSwTimeLimitTable = "SW time limit";
inline constexpr std::string_view kFireLimitsTable = "Fire limits";
inline constexpr std::string_view kHitTable = "Hit table";
inline constexpr std::string_view kEnemyStatsTable = "Enemy stats";

// The column heads of every table laid out by level.
inline constexpr std::array<std::string_view, 6> kLevelHeads{"L1", "L2", "L3", "L4", "L5", "L6"};

// The weapon rows, top to bottom. The fire-limit grid's rows stand beside the first eleven.
inline constexpr std::array<std::string_view, 15> kWeaponRowLabels{
    "normal:",
    "shotgun:",
    "3-way shot:",
    "auto:",
    "rockets:",
    "imp. shotgun:",
    "cat laser:",
    "normal (dual):",
    "auto (dual):",
    "rockets (dual):",
    "cat laser (dual):",
    "laser hold:",
    "*laser hold (dual):",
    "lightning:",
    "lightning vs boss aircraft :",
};

// The armor rows, top to bottom; three rows in a row carry the same label and are still rows of
// their own.
inline constexpr std::array<std::string_view, 10> kArmorRowLabels{
    "missions 1-5 :",   "missions 6-9 :",   "missions 10-13 :", "missions 14-17 :",
    "missions 18-21 :", "missions 22-24 :", "missions 22-24 :", "missions 22-24 :",
    "heavy dmg 1-16 :", "heavy dmg 17-24:",
};

inline constexpr std::array<std::string_view, 3> kHitRowLabels{"hit 1 :", "hit 2 :", "hit 3 :"};

// The fire-limit grid's columns, left to right.
inline constexpr std::array<std::string_view, 3> kFireLimitHeads{"max bullets", "autofire max",
                                                                 "autofire speed"};

// The titles of fields 271 to 277 in field order; on screen 273 stands in the last column.
inline constexpr std::array<std::string_view, 7> kEnemyTitles{
    "en. pow", "en. pig", "en.ex.tick", "en. cow", "en.tank", "time.barrel", "time.alpha",
};

inline constexpr std::string_view kLightningEnergyLabel = "lightning energy use:";
inline constexpr std::string_view kEnergyTickLabel = "energy tick speed:";
inline constexpr std::string_view kSpecialTickLabel = "special tick speed:";

} // namespace vexilon
