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

} // namespace

Unexpected<Failure> leftUnchangedWithoutMemory() {
    return failed(Fault::CantWriteRom, std::string(messageOf(Fault::CantAllocate).text));
}

Outcome<void> checkRomPath(FileService& files, const std::string& path) {
    if (path.empty()) {
        return failed(Fault::NoPath);
    }
    // A name that leads nowhere, a folder and an empty file are alike no ROM to patch.
    const FileResult<std::int64_t> size = files.sizeByName(path);
    if (!size) {
        return failed(Fault::NoPath, size.error().reason);
    }
    // A folder is a successful lookup with a special size, so the error check above does not catch
    // it.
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

Outcome<std::unique_ptr<HeldFile>> openKnownRom(const RomState& state, FileService& files,
                                                const std::string& path, RomHold hold) {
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
        const FileResult<std::vector<std::uint8_t>> bytes = file->readWhole();
        if (!bytes) {
            return bytes.error().fault == FileFault::NoMemory ? leftUnchangedWithoutMemory()
                                                              : leftUnchanged(bytes.error().reason);
        }
        if (!std::equal(bytes->begin(), bytes->end(), known.begin(), known.end())) {
            return failed(Fault::RomChanged);
        }
    } catch (const std::exception&) {
        return leftUnchangedWithoutMemory();
    }
    return file;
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

namespace {

// Encodes the texts into a copy of what the file is known to hold and commits it to the file:
// the one commit of "patch rom", wherever the file was opened. The image becomes what was written.
Outcome<CommittedPatch> commitFields(const FieldStore& texts, const AnchorSet& anchors,
                                     RomImage& image, std::unique_ptr<HeldFile>& file,
                                     const std::string& path) {
    try {
        // The outcome and the image of the new content are made before the commit, so that once
        // the file holds it nothing is left that can fail: the patch is made, and the image
        // knows it.
        CommittedPatch committed{path, fieldRewrites(texts), CommitRoute::NewCopy};
        Outcome<std::vector<std::uint8_t>> bytes = encodeFields(texts, anchors, image);
        if (!bytes) {
            return Unexpected(std::move(bytes).error());
        }
        RomImage written(std::move(*bytes));
        Outcome<CommitRoute> route = commitContent(file, written.bytes());
        if (!route) {
            return Unexpected(std::move(route).error());
        }
        image = std::move(written);
        committed.route = *route;
        return committed;
    } catch (const std::exception&) {
        return leftUnchangedWithoutMemory();
    }
}

} // namespace

Outcome<CommittedPatch> commitPatch(const FieldStore& texts, RomState& state, FileService& files,
                                    const std::string& path) {
    Outcome<std::unique_ptr<HeldFile>> file = openKnownRom(state, files, path, RomHold::Exclusive);
    if (!file) {
        return Unexpected(std::move(file).error());
    }
    Outcome<CommittedPatch> committed =
        commitFields(texts, *state.selected, *state.image, *file, path);
    if (committed) {
        // The next patch compares against what this one wrote, in the file that holds it now.
        state.identity = (*file)->identity();
    }
    return committed;
}

Outcome<CommittedPatch> commitPatch(HeldRom& held) {
    if (!held.file) {
        return failed(Fault::NoRomLoaded);
    }
    RomState& state = held.rom.state;
    return commitFields(held.rom.fields, *state.selected, *state.image, held.file,
                        state.selectedPath);
}

} // namespace vexilon
