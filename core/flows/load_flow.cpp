#include "core/flows/load_flow.h"

#include "core/flows/stopped_rewrite.h"
#include "core/rom/rom_revision.h"
#include "core/tables/table_order.h"

#include <filesystem>
#include <utility>

namespace vexilon {
namespace {

// Whether a file or an image of this size can be a ROM at all.
Outcome<void> checkSize(std::int64_t size) {
    if (size == 0) {
        return failed(Fault::RomFileEmpty);
    }
    if (size > kMaxRomFileSize) {
        return failed(Fault::RomTooLarge);
    }
    return {};
}

// The failure of an open to hold the file alone: a file that cannot even be read is told as a load
// tells it; one that can, as a patch tells a file it cannot open.
Unexpected<Failure> notHeld(FileService& files, const std::string& path, std::string reason) {
    const FileResult<std::unique_ptr<HeldFile>> readable = files.openDocument(path);
    if (!readable) {
        return failed(Fault::CantReadFile, readable.error().reason);
    }
    return failed(Fault::CantOpenRom, std::move(reason));
}

} // namespace

Outcome<ReadRom> readRomHeld(FileService& files, const std::string& path, RomHold hold) {
    // An empty name names no file, and the system has nothing to say about it.
    if (path.empty()) {
        return failed(Fault::CantReadFile);
    }
    FileResult<std::unique_ptr<HeldFile>> file =
        hold == RomHold::Exclusive ? files.openForReadWrite(path) : files.openForReading(path);
    if (!file) {
        if (hold == RomHold::Exclusive) {
            return notHeld(files, path, std::move(file.error().reason));
        }
        return failed(Fault::CantReadFile, file.error().reason);
    }
    const FileResult<std::int64_t> size = (*file)->size();
    if (!size) {
        return failed(Fault::CantReadFile, size.error().reason);
    }
    if (Outcome<void> sized = checkSize(*size); !sized) {
        return Unexpected(sized.error());
    }
    FileResult<RomImage> image = (*file)->readImage();
    if (!image) {
        const FileError& error = image.error();
        return failed(error.fault == FileFault::NoMemory ? Fault::CantAllocate
                                                         : Fault::CantReadFile,
                      error.reason);
    }
    // A rewrite of this file that was stopped half way is told before anything is read from it.
    if (Outcome<void> whole = checkStoppedRewrite(**file, files, image->bytes(), path); !whole) {
        return Unexpected(std::move(whole).error());
    }
    return ReadRom{std::move(*file), std::move(*image)};
}

Outcome<const AnchorSet*> recogniseImage(const RomImage& image) {
    if (Outcome<void> sized = checkSize(static_cast<std::int64_t>(image.size())); !sized) {
        return Unexpected(std::move(sized).error());
    }
    const RomRevision revision = detectRevision(image);
    if (revision == RomRevision::Unrecognised) {
        return failed(Fault::UnknownRom, unrecognisedReason(image));
    }
    if (image.size() < revisionExtent(revision)) {
        return failed(Fault::RomTruncated);
    }
    return anchorSetFor(revision);
}

Failure namingRomFile(Failure failure, const std::string& path) {
    if (failure.fault == Fault::UnknownRom) {
        failure.reason = std::filesystem::path(path).filename().string() + ": " + failure.reason;
    }
    return failure;
}

Outcome<LoadedRom> loadImage(RomImage image) {
    const Outcome<const AnchorSet*> anchors = recogniseImage(image);
    if (!anchors) {
        return Unexpected(anchors.error());
    }
    LoadedRom loaded{RomState{std::move(image), *anchors, {}, {}}, {}};
    decodeAllTables(loaded.image(), loaded.anchors(), loaded.fields);
    return loaded;
}

Outcome<LoadedRom> loadRom(FileService& files, const std::string& path) {
    Outcome<ReadRom> read = readRomHeld(files, path, RomHold::Shared);
    if (!read) {
        return Unexpected(std::move(read).error());
    }
    const FileIdentity identity = read->file->identity();
    // No message is ever up while the file is held.
    read->file.reset();
    Outcome<LoadedRom> loaded = loadImage(std::move(read->image));
    if (loaded) {
        loaded->state.selectedPath = path;
        loaded->state.identity = identity;
    }
    return loaded;
}

bool takeLoad(RomState& state, FieldStore& store, Outcome<LoadedRom> loaded) {
    if (loaded) {
        // The load's image is taken, not copied; the load decoded every field already, so its
        // texts are set as a load sets them, not decoded a second time.
        state = std::move(loaded->state);
        forEachFieldInLoadOrder([&](FieldId id) { store.setText(id, loaded->fields.text(id)); });
        return true;
    }
    if (loaded.error().fault == Fault::CantAllocate) {
        // The earlier image goes, so that the memory it held is free again.
        state.image.reset();
        return false;
    }
    if (loaded.error().fault != Fault::RomFileEmpty || !state.image || state.selected == nullptr) {
        return false;
    }
    // An empty file goes on with the image held from the last load and brings back its values.
    decodeAllTables(*state.image, *state.selected, store);
    return true;
}

Outcome<std::string> settleStoppedRewrite(FileService& files, const std::string& path,
                                          StoppedRewriteChoice choice) {
    switch (choice) {
    case StoppedRewriteChoice::Restore:
        return restoreRom(files, path);
    case StoppedRewriteChoice::KeepAsItIs:
        if (Outcome<std::string> kept = keepAsItIs(files, path); !kept) {
            return Unexpected(std::move(kept).error());
        }
        return std::string();
    case StoppedRewriteChoice::Cancel:
        break;
    }
    return failed(Fault::RewriteStopped);
}

Outcome<HeldRom> holdRom(FileService& files, const std::string& path) {
    Outcome<ReadRom> read = readRomHeld(files, path, RomHold::Exclusive);
    if (!read) {
        return Unexpected(std::move(read).error());
    }
    Outcome<LoadedRom> loaded = loadImage(std::move(read->image));
    if (!loaded) {
        return Unexpected(std::move(loaded).error());
    }
    return HeldRom{std::move(read->file), std::move(*loaded)};
}

} // namespace vexilon
