#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/load_flow.h"
#include "core/flows/rom_state.h"
#include "core/mods/mod_fields.h"
#include "core/mods/patch_place.h"
#include "core/rom/rom_image.h"
#include "core/stats/stats_input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexilon {

// An IPS patch addresses 16 MiB; a BPS patch that spells out every byte of the largest ROM the
// tool loads is a little over that ROM's size. A larger file is no patch and is not read.
inline constexpr std::int64_t kMaxPatchFileSize = 2 * kMaxRomFileSize;

// A file that sets fields: a stats document, whose entries are read already, or an IPS or BPS
// patch, whose fields are known only against the ROM it is applied to.
struct ModFile {
    // Its name, and a document its entries; the entries of a patch are known once it is applied.
    ModFields fields;
    std::optional<std::vector<std::uint8_t>> patch;
    // The revision a JSON document names, as written, when it names one.
    std::optional<std::string> revision{};
};

// A patch when its content begins as one, whatever its name; else a stats document in the format
// given, or the one its name's ending tells. name is how faults and conflicts name the file. Fails
// with CantAllocate, StatsNameUnknown or as readStats.
[[nodiscard]] Outcome<ModFile> readModFile(FileService& files, const std::string& path,
                                           std::optional<StatsFormat> format, std::string name);

// What the file sets in the ROM: a document's entries as they are, a patch's as fieldsFromPatch
// finds them, and fails.
[[nodiscard]] Outcome<ModFields> fieldsOfModFile(ModFile file, const LoadedRom& rom,
                                                 AcrossRevisions across = AcrossRevisions::Refuse);

// What "import stats" sets in every front end: a document's entries as they are, or the fields a
// patch changes in the ROM as the state last read or wrote it. The file is read already, so that a
// front end may ask whether to take a patch of the other revision by id and call this again with
// its answer. Fails with NoRomLoaded for a patch before a load, or as fieldsFromPatch.
[[nodiscard]] Outcome<ModFields> importedFields(const ModFile& file, const RomState& state,
                                                AcrossRevisions across = AcrossRevisions::Refuse);

} // namespace vexilon
