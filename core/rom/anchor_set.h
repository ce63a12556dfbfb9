#pragma once

#include "core/rom/rom_revision.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vexilon {

// The named places of the stat tables. energyTick and specialTick are lists of sites that hold
// the same value; each site is an anchor of its own here.
enum class Anchor : std::uint8_t {
    weaponDamage,
    lightningDamage,
    lightningBossDamage,
    armorDamage,
    energyValues,
    swTimeLimit,
    hit1,
    hit2,
    hit3,
    maxBullets,
    autofire,
    enemyStats,
    enemyTimers,
    lightningEnergyUnits,
    lightningEnergyCode,
    energyTick0,
    energyTick1,
    energyTick2,
    energyTick3,
    specialTick0,
    specialTick1,
};

inline constexpr std::size_t kAnchorCount = 21;
static_assert(static_cast<std::size_t>(Anchor::specialTick1) + 1 == kAnchorCount);

// The file offsets (header included) of every anchor of one revision. No offset is derived from
// another: each revision lists all of its own.
struct AnchorSet {
    RomRevision revision;
    std::array<std::uint32_t, kAnchorCount> offsets;

    [[nodiscard]] constexpr std::uint32_t operator[](Anchor anchor) const noexcept {
        return offsets[static_cast<std::size_t>(anchor)];
    }
};

// In the order of the Anchor enumeration.
inline constexpr AnchorSet kAnchorsRevisionA{
    RomRevision::RevisionA,
    {121925, 111917, 121919, 98884,  109908, 110030, 121717, 125478, 125795, 105299, 106199,
     109826, 100260, 111774, 111742, 111261, 109819, 109857, 111387, 111398, 109979}};

inline constexpr AnchorSet kAnchorsRevisionB{
    RomRevision::RevisionB,
    {121928, 111636, 121922, 98950,  109551, 109673, 121720, 125481, 125798, 104938, 105838,
     109469, 100323, 111493, 111461, 110980, 109462, 109500, 111106, 111117, 109622}};

// The anchors of a recognised revision, or nullptr for Unrecognised.
[[nodiscard]] const AnchorSet* anchorSetFor(RomRevision revision) noexcept;

} // namespace vexilon
