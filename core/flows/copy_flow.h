#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/field_rewrites.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"

#include <span>
#include <string>

namespace vexilon {

// "patch a copy": the ROM file romPath names, with every field encoded into it as "patch rom"
// writes it and after the same checks, written whole to output as a new file, the way the tool's
// apply -o writes one. The ROM file, the image the flows know it by and the fields' texts stay as
// they are, so the edits are still unpatched in the ROM itself. Gives the fields not written as
// their texts stood. Fails with WouldOverwriteRom when output is the ROM or one of the files kept
// apart (a clean ROM, say), NoPath, the faults of makePatchedContent, or CantWriteCopy.
[[nodiscard]] Outcome<FieldRewrites> writePatchedCopy(const FieldStore& store,
                                                      const RomState& state, FileService& files,
                                                      const std::string& romPath,
                                                      const std::string& output,
                                                      std::span<const std::string> keptApart = {});

} // namespace vexilon
