#include "core/flows/patch_flow.h"

#include "core/flows/messages.h"
#include "core/rom/byte_writer.h"
#include "core/tables/table_order.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vexilon {
namespace {

// What the user is told after one try: the message, and for a file that could not be put back
// as it was, where its original content is kept, with the file held until they have been told.
struct PatchOutcome {
    const FlowMessage* message;
    std::string keptIn;
    std::unique_ptr<RomFile> heldUntilTold;
};

// Reads the file whole, runs every encoder over that copy and commits it as one. The file must
// still hold exactly the content the flows last knew of it, so that nothing another program or
// another patch wrote since is overwritten with stale values. The file is closed before this
// returns, unless only a kept copy of it holds its original content.
PatchOutcome writeFields(FieldStore& store, RomState& state, FileService& files,
                         const std::string& path) {
    std::unique_ptr<RomFile> file = files.openForReadWrite(path);
    if (!file) {
        return {&messages::kCantOpenRom, {}, {}};
    }
    const std::span<const std::uint8_t> known = state.image->bytes();
    try {
        // A file of another size is another file; it is not even read.
        if (file->size() != static_cast<std::int64_t>(known.size())) {
            return {&messages::kRomChanged, {}, {}};
        }
        std::optional<std::vector<std::uint8_t>> bytes = file->readWhole();
        if (!bytes) {
            return {&messages::kCantWriteRom, {}, {}};
        }
        if (!std::ranges::equal(*bytes, known)) {
            return {&messages::kRomChanged, {}, {}};
        }
        MemoryByteWriter writer(std::move(*bytes));
        encodeAllTables(store, *state.selected, writer);
        if (!file->commit(writer.bytes())) {
            std::string keptIn = file->originalKeptIn();
            if (keptIn.empty()) {
                return {&messages::kCantWriteRom, {}, {}};
            }
            return {&messages::kOriginalKeptIn, std::move(keptIn), std::move(file)};
        }
        // The next patch compares against what this one wrote.
        state.image.emplace(writer.takeBytes());
    } catch (const std::exception&) {
        // Nothing reached the file: every write so far went into the copy.
        return {&messages::kCantWriteRom, {}, {}};
    }
    return {&messages::kRomPatched, {}, {}};
}

} // namespace

void patchRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files) {
    const std::string path = host.pathText();
    if (path.empty() || files.sizeByName(path) <= 0) {
        showFlowMessage(host, messages::kNoPath);
        return;
    }
    host.setPatchEnabled(false);
    if (!romLoadedFrom(state, path)) {
        showFlowMessage(host, messages::kNoRomLoaded);
    } else {
        const PatchOutcome outcome = writeFields(store, state, files, path);
        if (outcome.message == &messages::kRomPatched) {
            host.fieldsPatched();
        }
        host.showMessage(std::string(outcome.message->title),
                         std::string(outcome.message->text) + outcome.keptIn);
    }
    host.setPatchEnabled(true);
}

} // namespace vexilon
