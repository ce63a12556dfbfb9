#include "core/flows/export_patch_flow.h"

#include "core/files/document_files.h"
#include "core/flows/messages.h"
#include "core/flows/patch_flow.h"

namespace vexilon {

bool exportPatch(FlowHost& host, FieldStore& store, const RomState& state, FileService& files,
                 const std::string& output, PatchKind kind) {
    const std::string rom = host.pathText();
    if (!rom.empty() && (output == rom || isSameFile(output, rom))) {
        showFlowMessage(host, messages::kWouldOverwriteRom);
        return false;
    }
    if (!namesRomFile(rom, files)) {
        showFlowMessage(host, messages::kNoPath);
        return false;
    }
    PatchedContent patched = makePatchedContent(store, state, files, rom, RomHold::Shared);
    if (patched.failure != nullptr) {
        showFlowMessage(host, *patched.failure);
        return false;
    }
    // The checks found the file holding the loaded image: the patch's source. Nothing more is read
    // from the file, so a patch by another program need not wait for this one's output.
    patched.file.reset();
    const std::span<const std::uint8_t> source = state.image->bytes();
    if (std::ranges::equal(source, patched.bytes)) {
        showFlowMessage(host, messages::kNothingToExport);
        return false;
    }
    const PatchResult patch = makePatch(kind, source, patched.bytes);
    if (!patch.ok()) {
        host.showMessage(std::string(messages::kPatchTitle),
                         std::string(describePatchError(*patch.error)));
        return false;
    }
    if (!files.writeNewFile(output, patch.bytes)) {
        host.showMessage(std::string(messages::kCantWritePatch.title),
                         std::string(messages::kCantWritePatch.text) + reasonSuffix(files));
        return false;
    }
    showFlowMessage(host, messages::kPatchExported);
    return true;
}

} // namespace vexilon
