#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/field_rewrites.h"
#include "core/flows/load_flow.h"
#include "core/patch/patch_kind.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_revision.h"

#include <string>

namespace vexilon {

// Nothing, when the clean ROM at cleanPath is of the loaded revision; else OtherRevision, with
// "clean.nes is revision B, the loaded rom revision A; compare with a rom of the same revision".
// The anchors differ between revisions, so a patch against a ROM of the other one would write the
// fields' bytes where that ROM keeps other things.
[[nodiscard]] Outcome<void> checkCleanRevision(const LoadedRom& clean, const std::string& cleanPath,
                                               RomRevision loaded);

// "compare with" in every front end: the clean ROM at path, loaded, which must be another file than
// the ROM at romPath and of the revision loaded. Fails with NoRomLoaded before a load,
// CompareWithItself, the load's faults (a ROM of neither revision named by its file) or
// OtherRevision.
[[nodiscard]] Outcome<LoadedRom> loadCleanRom(FileService& files, const std::string& path,
                                              const AnchorSet* loaded, const std::string& romPath);

// The whole mod, makeModPatch of the fields against the clean ROM, written to output whole or not
// at all; neither ROM file is touched. Fails with WouldOverwriteRom when output is the ROM of the
// window or the clean ROM, as checkCleanRevision against the loaded revision, as makeModPatch, or
// with CantWritePatch. Gives the fields the patch does not write as their texts stand.
[[nodiscard]] Outcome<FieldRewrites> writeModPatch(FileService& files, const FieldStore& store,
                                                   const LoadedRom& clean,
                                                   const std::string& cleanPath, RomRevision loaded,
                                                   const std::string& romPath,
                                                   const std::string& output, PatchKind kind);

} // namespace vexilon
