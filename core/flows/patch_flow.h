#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/field_rewrites.h"
#include "core/flows/load_flow.h"
#include "core/flows/rom_state.h"
#include "core/rom/anchor_set.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexilon {

// Whether the path names a file that a patch can be made of: the first thing "patch rom" asks.
// Fails with NoPath.
[[nodiscard]] Outcome<void> checkRomPath(FileService& files, const std::string& path);

// The image with every field encoded into a copy of it; the texts stay as they are. Fails with
// CantWriteRom, since nothing reached a file.
[[nodiscard]] Outcome<std::vector<std::uint8_t>>
encodeFields(const FieldStore& store, const AnchorSet& anchors, const RomImage& image);

// The ROM file at path, opened again as it was asked and still held, after every check a patch
// makes before it writes: a ROM was loaded from the path, and the file is the one it was loaded
// from and still holds exactly the content the state last knew of it. Fails with NoRomLoaded,
// CantOpenRom, RomChanged or CantWriteRom.
[[nodiscard]] Outcome<std::unique_ptr<HeldFile>>
openKnownRom(const RomState& state, FileService& files, const std::string& path, RomHold hold);

// What a patch wrote: the file, the fields it did not write as their texts stood (each with its
// text and what the file now holds), and how the file took it.
struct CommittedPatch {
    std::string path;
    FieldRewrites rewritten;
    CommitRoute route;
};

// A ROM left unchanged for want of memory, the only thing that makes encoding throw.
[[nodiscard]] Unexpected<Failure> leftUnchangedWithoutMemory();

// Commits the content to the file as a patch does. On a failure that names a kept copy of the
// original, the file goes with the failure, so that a stop waits until the user is told.
[[nodiscard]] Outcome<CommitRoute> commitContent(std::unique_ptr<HeldFile>& file,
                                                 std::span<const std::uint8_t> content);

// "patch rom" in every front end: every field's text written into the ROM file, all or nothing.
// The file is the one the state was loaded from, opened again alone and patched only while it is
// that file and holds exactly the content the state knows, so that nothing another program or
// another patch wrote since, nor a file put in its place, is overwritten with stale values. The
// texts stay as they are; on success the state's image is what was written, so the next patch
// compares against it. The file is closed before this returns, unless only a kept copy holds its
// original content (OriginalKeptIn, the copy's path as the detail). Fails as openKnownRom,
// with CantWriteRom or OriginalKeptIn.
[[nodiscard]] Outcome<CommittedPatch> commitPatch(const FieldStore& texts, RomState& state,
                                                  FileService& files, const std::string& path);

// The same into the file the tool holds since its load, which its hold kept from every other
// writer: nothing is opened or read again. The texts are the held ROM's fields, and its image
// becomes what was written.
[[nodiscard]] Outcome<CommittedPatch> commitPatch(HeldRom& held);

} // namespace vexilon
