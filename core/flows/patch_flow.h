#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/field_rewrites.h"
#include "core/flows/flow_host.h"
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

// The file's current content with every field encoded into it, after every check "patch rom" makes
// before it writes: a ROM was loaded from the path, and the file is the one it was loaded from and
// still holds exactly the content the flows last knew of it, so that nothing another program or
// another patch wrote since, nor a file put in its place, is overwritten with stale values. Fails
// with NoRomLoaded, CantOpenRom, RomChanged or CantWriteRom.
struct PatchedContent {
    std::unique_ptr<HeldFile> file; // still held, as the checks found it
    std::vector<std::uint8_t> bytes;
    FieldRewrites rewritten; // the fields not written as their texts stood
};
[[nodiscard]] Outcome<PatchedContent> makePatchedContent(const FieldStore& store,
                                                         const RomState& state, FileService& files,
                                                         const std::string& path, RomHold hold);

// What a patch wrote: the fields it did not write as their texts stood, and how the file took it.
struct CommittedPatch {
    FieldRewrites rewritten;
    CommitRoute route;
};

// Makes the patched content and commits it to the file as one; the state's image becomes what was
// written, so the next patch compares against it. The file is closed before this returns, unless
// only a kept copy holds its original content (OriginalKeptIn, the copy's path as the detail).
[[nodiscard]] Outcome<CommittedPatch> commitPatch(const FieldStore& store, RomState& state,
                                                  FileService& files, const std::string& path);

// Commits the content to the file as a patch does. On a failure that names a kept copy of the
// original, the file goes with the failure, so that a stop waits until the user is told.
[[nodiscard]] Outcome<CommitRoute> commitContent(std::unique_ptr<HeldFile>& file,
                                                 std::span<const std::uint8_t> content);

// Commits the held ROM's fields into the file it was loaded from, which its hold kept from every
// other writer since: nothing is opened or read again. Its image becomes what was written. Fails
// as commitPatch, but for its checks of the file.
[[nodiscard]] Outcome<CommittedPatch> commitHeldPatch(HeldRom& held);

// The "patch rom" action: write every field into the file the path field names, all or nothing;
// the host hears what was written through fieldsPatched.
void patchRom(FlowHost& host, const FieldStore& store, RomState& state, FileService& files);

} // namespace vexilon
