#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/field_rewrites.h"
#include "core/flows/rom_state.h"
#include "core/patch/patch_kind.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"

#include <span>
#include <string>

namespace vexilon {

// What an export of a patch made: the content the patch gives the ROM, and the fields not written
// as their texts stood.
struct WrittenPatch {
    RomImage content;
    FieldRewrites rewritten;
};

// A patch that would change no byte of the ROM: the window and the page tell the user there is
// nothing to export; the tool writes the empty patch its command names, as diff does for two ROMs
// with the same stats.
enum class UnchangedRom { NothingToExport, EmptyPatch };

// The patch from the ROM file romPath names to patchedForOtherFile's content, written into output
// whole or not at all; output is kept apart from the ROM and from keptApart as patchedForOtherFile
// keeps it. The ROM file is not touched, and the next "patch rom" still compares it with the last
// load or patch. Fails as patchedForOtherFile, with NothingToExport when the patched content is
// the file's own and unchanged says so, PatchNotMade or CantWritePatch.
[[nodiscard]] Outcome<WrittenPatch>
writeRomPatch(const FieldStore& store, const RomState& state, FileService& files,
              const std::string& romPath, const std::string& output, PatchKind kind,
              std::span<const std::string> keptApart = {},
              UnchangedRom unchanged = UnchangedRom::NothingToExport);

} // namespace vexilon
