#include "core/flows/load_flow.h"

#include "core/flows/messages.h"
#include "core/rom/rom_revision.h"
#include "core/tables/table_order.h"

#include <new>
#include <utility>

namespace vexilon {
namespace {

enum class ReadOutcome { NewImage, Empty, Failed };

struct ReadResult {
    ReadOutcome outcome;
    const FlowMessage* message = nullptr; // what the user is told, once the file is closed
};

// Opens, sizes and reads the chosen file whole; the file is closed again before this returns, so
// no message box is ever up while the file is held. Only a complete read replaces the held image,
// so a failed one leaves the last load standing.
ReadResult readChosenFile(RomState& state, FileService& files, const std::string& path) {
    const std::unique_ptr<RomFile> file = files.openForReading(path);
    if (!file) {
        return {ReadOutcome::Failed, &messages::kCantReadFile};
    }
    const std::int64_t size = file->size();
    if (size == 0) {
        return {ReadOutcome::Empty, &messages::kRomFileEmpty};
    }
    if (size < 0) {
        return {ReadOutcome::Failed, &messages::kCantReadFile};
    }
    if (size > kMaxRomFileSize) {
        return {ReadOutcome::Failed, &messages::kRomTooLarge};
    }
    std::optional<RomImage> image;
    try {
        image = file->readImage();
    } catch (const std::bad_alloc&) {
        // The earlier image goes, so that the memory it held is free again.
        state.image.reset();
        return {ReadOutcome::Failed, &messages::kCantAllocate};
    }
    if (!image) {
        return {ReadOutcome::Failed, &messages::kCantReadFile};
    }
    state.image = std::move(image);
    return {ReadOutcome::NewImage};
}

} // namespace

void viewRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files) {
    std::string defaultPath = host.pathText();
    if (defaultPath.empty()) {
        defaultPath = host.programFolder();
    }
    const std::string chosen = host.chooseRomFile(std::string(kChooseRomTitle), defaultPath,
                                                  std::string(kChooseRomFilter), 0);
    if (chosen.empty()) {
        return;
    }
    host.setPathText(chosen);

    const ReadResult read = readChosenFile(state, files, chosen);
    if (read.message != nullptr) {
        showFlowMessage(host, *read.message);
    }
    // An empty file goes on with the image held from the last load, if any, and brings back its
    // values.
    if (read.outcome == ReadOutcome::Failed || !state.image) {
        return;
    }

    const RomImage& image = *state.image;
    const RomRevision revision = detectRevision(image);
    if (revision == RomRevision::Unrecognised) {
        showFlowMessage(host, messages::kUnknownRom);
        return;
    }
    if (image.size() < revisionExtent(revision)) {
        showFlowMessage(host, messages::kRomTruncated);
        return;
    }
    state.selected = anchorSetFor(revision);
    if (read.outcome == ReadOutcome::NewImage) {
        state.selectedPath = chosen;
    }
    // After an empty file the held image is the one the last recognising load read, so the
    // selection already names that load's path and keeps it.
    decodeAllTables(image, *state.selected, store);
    host.fieldsLoaded();
}

} // namespace vexilon
