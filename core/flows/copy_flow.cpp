#include "core/flows/copy_flow.h"

#include "core/files/document_files.h"
#include "core/flows/patch_flow.h"

#include <utility>

namespace vexilon {

Outcome<FieldRewrites> writePatchedCopy(const FieldStore& store, const RomState& state,
                                        FileService& files, const std::string& romPath,
                                        const std::string& output,
                                        std::span<const std::string> keptApart) {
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
    // The bounds rewrite the texts of a copy: the window's fields stay as typed.
    FieldStore texts = store;
    Outcome<PatchedContent> patched =
        makePatchedContent(texts, state, files, romPath, RomHold::Shared);
    if (!patched) {
        return Unexpected(std::move(patched).error());
    }
    patched->file.reset();
    if (FileResult<void> written = files.writeNewFile(output, patched->bytes); !written) {
        return failed(Fault::CantWriteCopy, std::move(written.error().reason));
    }
    return std::move(patched->rewritten);
}

} // namespace vexilon
