#include "core/flows/patch_flow.h"

#include "core/rom/byte_writer.h"
#include "core/tables/table_order.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vexilon {
namespace {

// A ROM left unchanged, with the reason: the system's, else that the file was replaced or changed
// meanwhile, which is when a file operation gives none.
Unexpected<Failure> leftUnchanged(std::string reason) {
    if (reason.empty()) {
        reason = messages::kReplacedMeanwhile;
    }
    return failed(Fault::CantWriteRom, std::move(reason));
}

// A ROM left unchanged for want of memory, the only thing that makes encoding throw.
Unexpected<Failure> leftUnchangedWithoutMemory() {
    return failed(Fault::CantWriteRom, std::string(messageOf(Fault::CantAllocate).text));
}

} // namespace

Outcome<void> checkRomPath(FileService& files, const std::string& path) {
    if (path.empty()) {
        return failed(Fault::NoPath);
    }
    // A name that leads nowhere, a folder and an empty file are alike no ROM to patch.
    const FileResult<std::int64_t> size = files.sizeByName(path);
    if (!size) {
        return failed(Fault::NoPath, size.error().reason);
    }
    if (*size == kFolderSize || *size == 0) {
        return failed(Fault::NoPath);
    }
    return {};
}

Outcome<std::vector<std::uint8_t>> encodeFields(const FieldStore& store, const AnchorSet& anchors,
                                                const RomImage& image) {
    try {
        MemoryByteWriter writer(
            std::vector<std::uint8_t>(image.bytes().begin(), image.bytes().end()));
        encodeAllTables(store, anchors, writer);
        return writer.takeBytes();
    } catch (const std::exception&) {
        return leftUnchangedWithoutMemory();
    }
}

Outcome<PatchedContent> makePatchedContent(const FieldStore& store, const RomState& state,
                                           FileService& files, const std::string& path,
                                           RomHold hold) {
    if (!romLoadedFrom(state, path)) {
        return failed(Fault::NoRomLoaded);
    }
    FileResult<std::unique_ptr<HeldFile>> opened =
        hold == RomHold::Exclusive ? files.openForReadWrite(path) : files.openForReading(path);
    if (!opened) {
        return failed(Fault::CantOpenRom, opened.error().reason);
    }
    std::unique_ptr<HeldFile> file = std::move(*opened);
    // Another file put under the name since, even one with the same bytes, is not the one loaded.
    if (file->identity() != state.identity) {
        return failed(Fault::RomChanged);
    }
    const std::span<const std::uint8_t> known = state.image->bytes();
    try {
        // A file of another size is another file; it is not even read.
        const FileResult<std::int64_t> size = file->size();
        if (!size) {
            return failed(Fault::RomChanged, size.error().reason);
        }
        if (*size != static_cast<std::int64_t>(known.size())) {
            return failed(Fault::RomChanged);
        }
        FileResult<std::vector<std::uint8_t>> bytes = file->readWhole();
        if (!bytes) {
            return leftUnchanged(bytes.error().reason);
        }
        if (!std::equal(bytes->begin(), bytes->end(), known.begin(), known.end())) {
            return failed(Fault::RomChanged);
        }
        FieldRewrites rewritten = fieldRewrites(store);
        MemoryByteWriter writer(std::move(*bytes));
        encodeAllTables(store, *state.selected, writer);
        return PatchedContent{std::move(file), writer.takeBytes(), std::move(rewritten)};
    } catch (const std::exception&) {
        // Nothing reached the file: every write so far went into the copy.
        return leftUnchangedWithoutMemory();
    }
}

Outcome<CommitRoute> commitContent(std::unique_ptr<HeldFile>& file,
                                   std::span<const std::uint8_t> content) {
    FileResult<CommitRoute> committed = file->commit(content);
    if (!committed) {
        FileError& error = committed.error();
        if (error.originalKeptIn.empty()) {
            return leftUnchanged(std::move(error.reason));
        }
        return Unexpected(Failure{Fault::OriginalKeptIn, std::move(error.originalKeptIn),
                                  std::move(error.reason), std::move(file)});
    }
    return *committed;
}

Outcome<CommittedPatch> commitPatch(const FieldStore& store, RomState& state, FileService& files,
                                    const std::string& path) {
    Outcome<PatchedContent> patched =
        makePatchedContent(store, state, files, path, RomHold::Exclusive);
    if (!patched) {
        return Unexpected(std::move(patched).error());
    }
    try {
        // The image of the new content is made before the commit, so that once the file holds
        // it nothing is left that can fail: the patch is made, and the state knows it.
        RomImage written(std::move(patched->bytes));
        const Outcome<CommitRoute> route = commitContent(patched->file, written.bytes());
        if (!route) {
            return Unexpected(route.error());
        }
        // The next patch compares against what this one wrote, in the file that holds it now.
        state.image = std::move(written);
        state.identity = patched->file->identity();
        return CommittedPatch{std::move(patched->rewritten), *route};
    } catch (const std::exception&) {
        return leftUnchangedWithoutMemory();
    }
}

Outcome<CommittedPatch> commitHeldPatch(HeldRom& held) {
    if (!held.file) {
        return failed(Fault::NoRomLoaded);
    }
    try {
        FieldRewrites rewritten = fieldRewrites(held.rom.fields);
        Outcome<std::vector<std::uint8_t>> bytes =
            encodeFields(held.rom.fields, *held.rom.anchors, held.rom.image);
        if (!bytes) {
            return Unexpected(std::move(bytes).error());
        }
        RomImage written(std::move(*bytes));
        const Outcome<CommitRoute> route = commitContent(held.file, written.bytes());
        if (!route) {
            return Unexpected(route.error());
        }
        held.rom.image = std::move(written);
        return CommittedPatch{std::move(rewritten), *route};
    } catch (const std::exception&) {
        return leftUnchangedWithoutMemory();
    }
}

void patchRom(FlowHost& host, const FieldStore& store, RomState& state, FileService& files) {
    const std::string path = host.pathText();
    if (Outcome<void> named = checkRomPath(files, path); !named) {
        showFailure(host, named.error());
        return;
    }
    host.setPatchEnabled(false);
    Outcome<CommittedPatch> committed = commitPatch(store, state, files, path);
    if (committed) {
        host.fieldsPatched(*committed);
        showFlowMessage(host, messages::kRomPatched);
    } else {
        // Told while a file whose original only a kept copy holds is still open.
        showFailure(host, committed.error());
    }
    host.setPatchEnabled(true);
}

} // namespace vexilon
