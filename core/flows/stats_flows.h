#pragma once

#include "core/files/file_service.h"
#include "core/flows/flow_host.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"
#include "core/stats/stats_input.h"

#include <string>

namespace vexilon {

// The "export stats" action: every field's current text, as the command-line tool's export
// writes a ROM's values, written to output whole or not at all.
void exportStats(FlowHost& host, const FieldStore& store, const RomState& state, FileService& files,
                 const std::string& output, StatsFormat format);

// The entries of the stats document at path for "import stats", or the fault to show under the
// patch flow's title, with its place in the document.
[[nodiscard]] StatsInput readStatsFile(FileService& files, const std::string& path,
                                       StatsFormat format);

} // namespace vexilon
