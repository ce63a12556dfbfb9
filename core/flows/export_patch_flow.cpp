#include "core/flows/export_patch_flow.h"

#include "core/files/document_files.h"
#include "core/flows/patch_flow.h"

#include <algorithm>
#include <utility>

namespace vexilon {

Outcome<FieldRewrites> writeRomPatch(const FieldStore& store, const RomState& state,
                                     FileService& files, const std::string& romPath,
                                     const std::string& output, PatchKind kind) {
    if (isRomItself(files, output, romPath)) {
        return failed(Fault::WouldOverwriteRom);
    }
    if (Outcome<void> named = checkRomPath(files, romPath); !named) {
        return Unexpected(std::move(named).error());
    }
    Outcome<PatchedContent> patched =
        makePatchedContent(store, state, files, romPath, RomHold::Shared);
    if (!patched) {
        return Unexpected(std::move(patched).error());
    }
    // The checks found the file holding the loaded image: the patch's source. Nothing more is read
    // from the file, so a patch by another program need not wait for this one's output.
    patched->file.reset();
    const std::span<const std::uint8_t> source = state.image->bytes();
    if (std::equal(source.begin(), source.end(), patched->bytes.begin(), patched->bytes.end())) {
        return failed(Fault::NothingToExport);
    }
    const MadePatch patch = makePatch(kind, source, patched->bytes);
    if (!patch) {
        return failed(patch.error());
    }
    if (FileResult<void> written = files.writeNewFile(output, *patch); !written) {
        return failed(Fault::CantWritePatch, std::move(written.error().reason));
    }
    return std::move(patched->rewritten);
}

Outcome<FieldRewrites> exportRomPatch(FlowHost& host, const FieldStore& store,
                                      const RomState& state, FileService& files,
                                      const std::string& output, PatchKind kind) {
    Outcome<FieldRewrites> written =
        writeRomPatch(store, state, files, host.pathText(), output, kind);
    if (!written) {
        showFailure(host, written.error());
    } else {
        showFlowMessage(host, messages::kPatchExported);
    }
    return written;
}

} // namespace vexilon
