#include "core/flows/patch_flow.h"

#include "core/rom/byte_writer.h"
#include "core/tables/table_order.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vexilon {

Outcome<void> checkRomPath(FileService& files, const std::string& path) {
    if (path.empty() || files.sizeByName(path) <= 0) {
        return failed(Fault::NoPath, files.systemReason());
    }
    return {};
}

Outcome<std::vector<std::uint8_t>> encodeFields(FieldStore& store, const AnchorSet& anchors,
                                                const RomImage& image) {
    try {
        MemoryByteWriter writer(
            std::vector<std::uint8_t>(image.bytes().begin(), image.bytes().end()));
        encodeAllTables(store, anchors, writer);
        return writer.takeBytes();
    } catch (const std::exception&) {
        return failed(Fault::CantWriteRom);
    }
}

Outcome<PatchedContent> makePatchedContent(FieldStore& store, const RomState& state,
                                           FileService& files, const std::string& path,
                                           RomHold hold) {
    if (!romLoadedFrom(state, path)) {
        return failed(Fault::NoRomLoaded);
    }
    std::unique_ptr<RomFile> file =
        hold == RomHold::Exclusive ? files.openForReadWrite(path) : files.openForReading(path);
    if (!file) {
        return failed(Fault::CantOpenRom, files.systemReason());
    }
    const std::span<const std::uint8_t> known = state.image->bytes();
    try {
        // A file of another size is another file; it is not even read.
        if (file->size() != static_cast<std::int64_t>(known.size())) {
            return failed(Fault::RomChanged, files.systemReason());
        }
        std::optional<std::vector<std::uint8_t>> bytes = file->readWhole();
        if (!bytes) {
            return failed(Fault::CantWriteRom, files.systemReason());
        }
        if (!std::ranges::equal(*bytes, known)) {
            return failed(Fault::RomChanged, files.systemReason());
        }
        MemoryByteWriter writer(std::move(*bytes));
        encodeAllTables(store, *state.selected, writer);
        return PatchedContent{std::move(file), writer.takeBytes()};
    } catch (const std::exception&) {
        // Nothing reached the file: every write so far went into the copy.
        return failed(Fault::CantWriteRom, files.systemReason());
    }
}

Outcome<void> commitPatch(FieldStore& store, RomState& state, FileService& files,
                          const std::string& path) {
    Outcome<PatchedContent> patched =
        makePatchedContent(store, state, files, path, RomHold::Exclusive);
    if (!patched) {
        return Unexpected(std::move(patched).error());
    }
    try {
        if (!patched->file->commit(patched->bytes)) {
            std::string keptIn = patched->file->originalKeptIn();
            if (keptIn.empty()) {
                return failed(Fault::CantWriteRom, files.systemReason());
            }
            return Unexpected(Failure{Fault::OriginalKeptIn, std::move(keptIn),
                                      files.systemReason(), std::move(patched->file)});
        }
        // The next patch compares against what this one wrote.
        state.image.emplace(std::move(patched->bytes));
    } catch (const std::exception&) {
        return failed(Fault::CantWriteRom, files.systemReason());
    }
    return {};
}

void patchRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files) {
    const std::string path = host.pathText();
    if (Outcome<void> named = checkRomPath(files, path); !named) {
        showFailure(host, named.error());
        return;
    }
    host.setPatchEnabled(false);
    Outcome<void> committed = commitPatch(store, state, files, path);
    if (committed) {
        host.fieldsPatched();
        showFlowMessage(host, messages::kRomPatched);
    } else {
        // Told while a file whose original only a kept copy holds is still open.
        showFailure(host, committed.error());
    }
    host.setPatchEnabled(true);
}

} // namespace vexilon
