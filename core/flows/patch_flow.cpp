#include "core/flows/patch_flow.h"

#include "core/flows/messages.h"
#include "core/flows/table_order.h"
#include "core/rom/byte_writer.h"
#include "core/rom/rom_revision.h"

#include <exception>
#include <utility>

namespace vexilon {
namespace {

// The bytes just read are still the ROM the selection came from: same revision, long enough.
bool stillTheLoadedRom(const std::vector<std::uint8_t>& bytes, const AnchorSet& selected) {
    const RomImage image(bytes);
    return detectRevision(image) == selected.revision &&
           image.size() >= revisionExtent(selected.revision);
}

// Reads the file whole, runs every encoder over that copy and commits it as one; the message is
// what the user is told, and the file is closed before this returns.
const FlowMessage& writeFields(FieldStore& store, const AnchorSet& selected, FileService& files,
                               const std::string& path) {
    const std::unique_ptr<RomFile> file = files.openForReadWrite(path);
    if (!file) {
        return messages::kCantOpenRom;
    }
    try {
        // A file of that size cannot be the one a load accepted; it is not read.
        if (file->size() > kMaxRomFileSize) {
            return messages::kRomChanged;
        }
        std::optional<std::vector<std::uint8_t>> bytes = file->readWhole();
        if (!bytes) {
            return messages::kCantWriteRom;
        }
        if (!stillTheLoadedRom(*bytes, selected)) {
            return messages::kRomChanged;
        }
        MemoryByteWriter writer(std::move(*bytes));
        for (const TableEncoder encode : kEncodeOrder) {
            encode(store, selected, writer);
        }
        if (!file->commit(writer.bytes())) {
            return messages::kCantWriteRom;
        }
    } catch (const std::exception&) {
        // Nothing reached the file: every write so far went into the copy.
        return messages::kCantWriteRom;
    }
    return messages::kRomPatched;
}

} // namespace

void patchRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files) {
    const std::string path = host.pathText();
    if (path.empty() || files.sizeByName(path) <= 0) {
        showFlowMessage(host, messages::kNoPath);
        return;
    }
    host.setPatchEnabled(false);
    if (state.selected == nullptr || state.selectedPath != path) {
        showFlowMessage(host, messages::kNoRomLoaded);
    } else {
        showFlowMessage(host, writeFields(store, *state.selected, files, path));
    }
    host.setPatchEnabled(true);
}

} // namespace vexilon
