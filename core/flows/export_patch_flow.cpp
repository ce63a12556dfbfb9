/*
 * Turns the difference between the loaded image and its patched content into a patch file. The
 * patch is made completely in memory before output is written, so a failure to make it leaves no
 * file behind.
 */
#include "core/flows/export_patch_flow.h"

#include "core/flows/copy_flow.h"

#include <algorithm>
#include <utility>

namespace vexilon {

Outcome<WrittenPatch> writeRomPatch(const FieldStore& store, const RomState& state,
                                    FileService& files, const std::string& romPath,
                                    const std::string& output, PatchKind kind,
                                    std::span<const std::string> keptApart,
                                    UnchangedRom unchanged) {
    Outcome<PatchedRom> patched =
        patchedForOtherFile(store, state, files, romPath, output, keptApart);
    if (!patched) {
        return Unexpected(std::move(patched).error());
    }
    // Both spans are views, into state.image and patched, so patched->content must not be moved
    // out before makePatch has used them.
    const std::span<const std::uint8_t> source = state.image->bytes();
    const std::span<const std::uint8_t> target = patched->content.bytes();
    // The four-iterator std::equal compares lengths as well, so content of another size counts as
    // a change.
    if (unchanged == UnchangedRom::NothingToExport &&
        std::equal(source.begin(), source.end(), target.begin(), target.end())) {
        return failed(Fault::NothingToExport);
    }
    const MadePatch patch = makePatch(kind, source, target);
    if (!patch) {
        return failed(patch.error());
    }
    if (FileResult<void> written = files.writeNewFile(output, *patch); !written) {
        return failed(Fault::CantWritePatch, std::move(written.error().reason));
    }
    return WrittenPatch{std::move(patched->content), std::move(patched->rewritten)};
}

} // namespace vexilon
