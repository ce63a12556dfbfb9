#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"
#include "core/stats/stats_input.h"

#include <string>
#include <vector>

namespace vexilon {

// Every field's current text as a stats document, as the command-line tool's export writes a
// ROM's values, written to output whole or not at all. The document names the revision of the
// last load. Fails with NoRomLoaded, WouldOverwriteRom or CantWriteStats.
[[nodiscard]] Outcome<void> writeStats(FileService& files, const FieldStore& store,
                                       const RomState& state, const std::string& romPath,
                                       const std::string& output, StatsFormat format);

// The entries of the stats document at path, and the revision it names, for "import stats" and the
// tool's apply, read whole without a lock. Fails with StatsTooLarge, CantReadStats, or
// StatsMalformed with the document's fault, named by name and then its place: "mod.csv: line 7:
// ...".
[[nodiscard]] Outcome<StatsInput> readStats(FileService& files, const std::string& path,
                                            StatsFormat format, const std::string& name);

// The same of a document read already (readDocument, up to any size): its read's failure told as
// readStats tells it, CantAllocate for a shortage.
[[nodiscard]] Outcome<StatsInput> statsOfDocument(const FileResult<std::vector<std::uint8_t>>& read,
                                                  StatsFormat format, const std::string& name);

// readStats, naming the document by its file name, as the window tells its faults.
[[nodiscard]] Outcome<StatsInput> readStatsFile(FileService& files, const std::string& path,
                                                StatsFormat format);

} // namespace vexilon
