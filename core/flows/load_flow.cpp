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

// Asks what becomes of a file that an earlier patch left half rewritten, and does it; true when
// the load goes on.
bool settleStoppedRewrite(FlowHost& host, FileService& files, const std::string& path,
                          const Failure& stopped) {
    switch (host.askStoppedRewrite(textOf(stopped))) {
    case StoppedRewriteChoice::Restore: {
        const Outcome<std::string> restored = restoreRom(files, path);
        if (!restored) {
            showFailure(host, restored.error());
            return false;
        }
        host.showMessage(std::string(messages::kRomRestored.title),
                         std::string(messages::kRomRestored.text) + *restored);
        return true;
    }
    case StoppedRewriteChoice::KeepAsItIs: {
        const Outcome<void> kept = keepAsItIs(files, path);
        if (!kept) {
            showFailure(host, kept.error());
            return false;
        }
        return true;
    }
    case StoppedRewriteChoice::Cancel:
        break;
    }
    return false;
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

Outcome<RomImage> readRom(FileService& files, const std::string& path) {
    Outcome<ReadRom> read = readRomHeld(files, path, RomHold::Shared);
    if (!read) {
        return Unexpected(std::move(read).error());
    }
    return std::move(read->image);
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
    LoadedRom loaded{std::move(image), *anchors, {}};
    decodeAllTables(loaded.image, *loaded.anchors, loaded.fields);
    return loaded;
}

Outcome<LoadedRom> loadRom(FileService& files, const std::string& path) {
    Outcome<RomImage> read = readRom(files, path);
    if (!read) {
        return Unexpected(std::move(read).error());
    }
    return loadImage(std::move(*read));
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

void viewRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files) {
    std::string defaultPath = host.pathText();
    if (defaultPath.empty()) {
        defaultPath = host.programFolder();
    }
    const std::string chosen = host.chooseRomFile(std::string(kChooseRomTitle), defaultPath,
                                                  std::string(kChooseRomFilter), 0);
    if (!chosen.empty()) {
        viewRomAt(host, store, state, files, chosen);
    }
}

void viewRomAt(FlowHost& host, FieldStore& store, RomState& state, FileService& files,
               const std::string& chosen) {
    host.setPathText(chosen);

    // Only a complete read replaces the held image, so a failed one leaves the last load
    // standing; no message box is ever up while the file is held.
    Outcome<ReadRom> read = readRomHeld(files, chosen, RomHold::Shared);
    if (!read && read.error().fault == Fault::RewriteStopped) {
        if (!settleStoppedRewrite(host, files, chosen, read.error())) {
            return;
        }
        read = readRomHeld(files, chosen, RomHold::Shared);
    }
    const bool fresh = read.has_value();
    if (fresh) {
        state.image = std::move(read->image);
        state.identity = read->file->identity();
        read->file.reset();
    } else {
        const Failure& failure = read.error();
        if (failure.fault == Fault::CantAllocate) {
            // The earlier image goes, so that the memory it held is free again.
            state.image.reset();
        }
        showFailure(host, failure);
        // An empty file goes on with the image held from the last load, if any, and brings back
        // its values.
        if (failure.fault != Fault::RomFileEmpty || !state.image) {
            return;
        }
    }

    const Outcome<const AnchorSet*> anchors = recogniseImage(*state.image);
    if (!anchors) {
        showFailure(host, namingRomFile(anchors.error(), chosen));
        return;
    }
    state.selected = *anchors;
    if (fresh) {
        state.selectedPath = chosen;
    }
    // After an empty file the held image is the one the last recognising load read, so the
    // selection already names that load's path and keeps it.
    decodeAllTables(*state.image, *state.selected, store);
    host.fieldsLoaded();
}

} // namespace vexilon
