#pragma once

#include "core/rom/rom_revision.h"
#include "core/stats/stats_input.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vexilon {

// What one input of a mod, a stats document or a patch, sets: each field at most once, under the
// name that tells the user which input it was.
struct ModFields {
    std::string name;
    std::vector<StatsEntry> entries;
    // The bytes a patch changes that no stat table holds, which only a patcher applies.
    std::size_t bytesOutsideStats = 0;
    // The other revision a patch was made for, when its fields were taken across by id.
    std::optional<RomRevision> acrossFrom{};
};

} // namespace vexilon
