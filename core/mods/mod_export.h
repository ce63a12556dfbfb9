#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/load_flow.h"
#include "core/patch/patch_kind.h"
#include "core/rom/field_store.h"

#include <string>

namespace vexilon {

// The whole mod, makeModPatch of the fields against the clean ROM, written to output whole or not
// at all; neither ROM file is touched. Fails with WouldOverwriteRom when output is the ROM of the
// window or the clean ROM, as makeModPatch, or with CantWritePatch.
[[nodiscard]] Outcome<void> writeModPatch(FileService& files, FieldStore& store,
                                          const LoadedRom& clean, const std::string& cleanPath,
                                          const std::string& romPath, const std::string& output,
                                          PatchKind kind);

} // namespace vexilon
