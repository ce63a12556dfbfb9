/*
 * Builds in memory the image a patch would give the ROM, and can write it to another path.
 * patchedForOtherFile makes the refusals and the encoding; writePatchedCopy adds the write, so
 * after a refusal output has not been written.
 */
#include "core/flows/copy_flow.h"

#include "core/files/document_files.h"
#include "core/flows/patch_flow.h"

#include <exception>
#include <utility>

namespace vexilon {

Outcome<PatchedRom> patchedForOtherFile(const FieldStore& texts, const RomState& state,
                                        FileService& files, const std::string& romPath,
                                        const std::string& output,
                                        std::span<const std::string> keptApart) {
    // Names are compared before the ROM is opened, so an output that is the ROM or a kept file is
    // refused first, whatever state the ROM is in.
    if (isRomItself(files, output, romPath)) {
        return failed(Fault::WouldOverwriteRom);
    }
    for (const std::string& other : keptApart) {
        if (isRomItself(files, output, other)) {
            return failed(Fault::WouldOverwriteRom);
        }
    }
    if (Outcome<void> named = checkRomPath(files, romPath); !named) {
        return Unexpected(std::move(named).error());
    }
    // The checks find the file holding the state's image, the patch's source; nothing more is
    // read from it, so a patch by another program need not wait for this one's output.
    if (Outcome<std::unique_ptr<HeldFile>> file =
            openKnownRom(state, files, romPath, RomHold::Shared);
        !file) {
        // The held file belongs to this if statement and is released when it ends, before the
        // encoding starts.
        return Unexpected(std::move(file).error());
    }
    try {
        FieldRewrites rewritten = fieldRewrites(texts);
        // state.selected and state.image must be set by now: both are dereferenced without a test.
        Outcome<std::vector<std::uint8_t>> bytes =
            encodeFields(texts, *state.selected, *state.image);
        if (!bytes) {
            return Unexpected(std::move(bytes).error());
        }
        return PatchedRom{RomImage(std::move(*bytes)), std::move(rewritten)};
    } catch (const std::exception&) {
        // An exception thrown while encoding becomes a failed Outcome here, so callers handle one
        // kind of error.
        return leftUnchangedWithoutMemory();
    }
}

Outcome<WrittenCopy> writePatchedCopy(const FieldStore& texts, const RomState& state,
                                      FileService& files, const std::string& romPath,
                                      const std::string& output,
                                      std::span<const std::string> keptApart) {
    Outcome<PatchedRom> patched =
        patchedForOtherFile(texts, state, files, romPath, output, keptApart);
    if (!patched) {
        return Unexpected(std::move(patched).error());
    }
    // The write borrows the bytes of patched->content, so the content is moved into the result
    // only afterwards.
    if (FileResult<void> written = files.writeNewFile(output, patched->content.bytes()); !written) {
        return failed(Fault::CantWriteCopy, std::move(written.error().reason));
    }
    return WrittenCopy{output, std::move(patched->content), std::move(patched->rewritten)};
}

} // namespace vexilon
