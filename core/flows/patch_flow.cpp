#include "core/flows/patch_flow.h"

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

// Makes the patched content and commits it as one. The file is closed before this returns,
// unless only a kept copy of it holds its original content.
PatchOutcome writeFields(FieldStore& store, RomState& state, FileService& files,
                         const std::string& path) {
    PatchedContent patched = makePatchedContent(store, state, files, path, RomHold::Exclusive);
    if (patched.failure != nullptr) {
        return {patched.failure, {}, {}};
    }
    try {
        if (!patched.file->commit(patched.bytes)) {
            std::string keptIn = patched.file->originalKeptIn();
            if (keptIn.empty()) {
                return {&messages::kCantWriteRom, {}, {}};
            }
            return {&messages::kOriginalKeptIn, std::move(keptIn), std::move(patched.file)};
        }
        // The next patch compares against what this one wrote.
        state.image.emplace(std::move(patched.bytes));
    } catch (const std::exception&) {
        return {&messages::kCantWriteRom, {}, {}};
    }
    return {&messages::kRomPatched, {}, {}};
}

PatchedContent refused(const FlowMessage& message) {
    return {nullptr, {}, &message};
}

} // namespace

bool namesRomFile(const std::string& path, FileService& files) {
    return !path.empty() && files.sizeByName(path) > 0;
}

PatchedContent makePatchedContent(FieldStore& store, const RomState& state, FileService& files,
                                  const std::string& path, RomHold hold) {
    if (!romLoadedFrom(state, path)) {
        return refused(messages::kNoRomLoaded);
    }
    std::unique_ptr<RomFile> file =
        hold == RomHold::Exclusive ? files.openForReadWrite(path) : files.openForReading(path);
    if (!file) {
        return refused(messages::kCantOpenRom);
    }
    const std::span<const std::uint8_t> known = state.image->bytes();
    try {
        // A file of another size is another file; it is not even read.
        if (file->size() != static_cast<std::int64_t>(known.size())) {
            return refused(messages::kRomChanged);
        }
        std::optional<std::vector<std::uint8_t>> bytes = file->readWhole();
        if (!bytes) {
            return refused(messages::kCantWriteRom);
        }
        if (!std::ranges::equal(*bytes, known)) {
            return refused(messages::kRomChanged);
        }
        MemoryByteWriter writer(std::move(*bytes));
        encodeAllTables(store, *state.selected, writer);
        return {std::move(file), writer.takeBytes(), nullptr};
    } catch (const std::exception&) {
        // Nothing reached the file: every write so far went into the copy.
        return refused(messages::kCantWriteRom);
    }
}

void patchRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files) {
    const std::string path = host.pathText();
    if (!namesRomFile(path, files)) {
        showFlowMessage(host, messages::kNoPath);
        return;
    }
    host.setPatchEnabled(false);
    const PatchOutcome outcome = writeFields(store, state, files, path);
    if (outcome.message == &messages::kRomPatched) {
        host.fieldsPatched();
    }
    host.showMessage(std::string(outcome.message->title),
                     std::string(outcome.message->text) + outcome.keptIn);
    host.setPatchEnabled(true);
}

} // namespace vexilon
