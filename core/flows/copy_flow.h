#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/field_rewrites.h"
#include "core/flows/rom_state.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"

#include <span>
#include <string>

namespace vexilon {

// The content a patch of the ROM would give its file, made for another file: every field's text
// encoded as "patch rom" encodes it, and the fields not written as their texts stood.
struct PatchedRom {
    RomImage content;
    FieldRewrites rewritten;
};

// The ROM file romPath names, with every field encoded into it after the checks of "patch rom",
// for a file other than the ROM: output is neither the ROM nor one of the files kept apart (a
// clean ROM, the inputs of a mod), the path names a ROM, and the file is the one the state was
// loaded from and still holds exactly its image. The ROM file is not held once this returns, and
// neither it, the state nor the texts change. Fails with WouldOverwriteRom, NoPath or the faults
// of openKnownRom.
[[nodiscard]] Outcome<PatchedRom> patchedForOtherFile(const FieldStore& texts,
                                                      const RomState& state, FileService& files,
                                                      const std::string& romPath,
                                                      const std::string& output,
                                                      std::span<const std::string> keptApart = {});

// What "patch a copy" and the tool's apply -o wrote: the new file, its content and the fields not
// written as their texts stood.
struct WrittenCopy {
    std::string path;
    RomImage content;
    FieldRewrites rewritten;
};

// "patch a copy" in every front end: patchedForOtherFile, written whole to output as a new file.
// The edits stay unpatched in the ROM itself. Fails as patchedForOtherFile, or with CantWriteCopy.
[[nodiscard]] Outcome<WrittenCopy> writePatchedCopy(const FieldStore& texts, const RomState& state,
                                                    FileService& files, const std::string& romPath,
                                                    const std::string& output,
                                                    std::span<const std::string> keptApart = {});

} // namespace vexilon
