#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/field_rewrites.h"
#include "core/flows/rom_state.h"
#include "core/patch/patch_kind.h"
#include "core/rom/field_store.h"

#include <string>

namespace vexilon {

// The patch from the ROM file romPath names to patchedForOtherFile's content, written into output
// whole or not at all. The ROM file is not touched, and the next "patch rom" still compares it
// with the last load or patch. Fails as patchedForOtherFile, with NothingToExport when the patched
// content is the file's own, PatchNotMade or CantWritePatch. Gives the fields the patch does not
// write as their texts stand.
[[nodiscard]] Outcome<FieldRewrites> writeRomPatch(const FieldStore& store, const RomState& state,
                                                   FileService& files, const std::string& romPath,
                                                   const std::string& output, PatchKind kind);

} // namespace vexilon
