// Any image of a size near the signatures and the two extents, with any bytes in it: "view"
// tells the user why it refuses the image or fills every field, never reading outside it; and
// what "patch rom" then writes, a second "view" reads back, so a second patch changes nothing.
//
// Input: a byte choosing the size's mark, a byte choosing the distance from it, a byte choosing
// which signatures to write and in which order, then the bytes that fill the image, repeated.
#include "core/flows/load_flow.h"
#include "core/flows/messages.h"
#include "core/flows/patch_flow.h"
#include "core/rom/field_value.h"
#include "core/rom/little_endian.h"
#include "core/rom/rom_revision.h"
#include "core/tables/field_storage.h"
#include "tests/fuzz/fuzz_require.h"
#include "tests/support/host_flows.h"
#include "tests/support/memory_file_service.h"
#include "tests/support/scripted_flow_host.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using namespace vexilon;
using fuzz::require;
using testing::MemoryFileService;
using testing::patchRom;
using testing::ScriptedFlowHost;
using testing::ShownMessage;
using testing::viewRom;

namespace {

const std::string kRomPath = "/roms/fuzz.nes";

// The sizes where the load's checks change their answer: nothing, each signature's first and
// last byte, and each revision's extent.
std::vector<std::size_t> sizeMarks() {
    std::vector<std::size_t> marks{0};
    for (const RevisionSignature& signature : kRevisionSignatures) {
        marks.push_back(signature.offset);
        marks.push_back(signature.offset + 4);
        marks.push_back(signature.extent);
    }
    return marks;
}

void writeSignature(std::vector<std::uint8_t>& bytes, const RevisionSignature& signature) {
    const auto word = littleEndian32(signature.word);
    for (std::size_t i = 0; i < word.size() && signature.offset + i < bytes.size(); ++i) {
        bytes[signature.offset + i] = word[i];
    }
}

std::vector<std::uint8_t> imageFrom(std::span<const std::uint8_t> input) {
    static const std::vector<std::size_t> kMarks = sizeMarks();
    const std::size_t mark = kMarks[(input.empty() ? 0 : input[0]) % kMarks.size()];
    const int distance = (input.size() < 2 ? 0 : input[1] % 17) - 8;
    const std::uint8_t signatures = input.size() < 3 ? 0 : input[2];
    const std::span<const std::uint8_t> fill = input.size() < 3 ? input.last(0) : input.subspan(3);

    const std::ptrdiff_t wanted = static_cast<std::ptrdiff_t>(mark) + distance;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::ptrdiff_t>(wanted, 0)));
    // The fill once, then what is filled copied after itself until the image is full.
    std::size_t filled = std::min(fill.size(), bytes.size());
    std::copy_n(fill.begin(), filled, bytes.begin());
    while (filled > 0 && filled < bytes.size()) {
        const std::size_t count = std::min(filled, bytes.size() - filled);
        std::copy_n(bytes.begin(), count, bytes.begin() + static_cast<std::ptrdiff_t>(filled));
        filled += count;
    }
    // Bit 0 writes A's word, bit 1 B's, bit 2 writes B first so that A's wins the shared byte.
    const std::array<std::size_t, 2> order =
        (signatures & 4) != 0 ? std::array<std::size_t, 2>{1, 0} : std::array<std::size_t, 2>{0, 1};
    for (const std::size_t index : order) {
        if ((signatures >> index & 1) != 0) {
            writeSignature(bytes, kRevisionSignatures[index]);
        }
    }
    return bytes;
}

ShownMessage shown(const FlowMessage& message, bool patchEnabled = true) {
    return {std::string(message.title), std::string(message.text), patchEnabled};
}

// Runs "view" of the ROM path into a fresh store and state.
std::vector<ShownMessage> view(MemoryFileService& files, FieldStore& store, RomState& state) {
    ScriptedFlowHost host;
    host.queueChoice(kRomPath);
    viewRom(host, store, state, files);
    return host.messages();
}

std::vector<ShownMessage> patch(MemoryFileService& files, FieldStore& store, RomState& state) {
    ScriptedFlowHost host;
    host.presetPathText(kRomPath);
    patchRom(host, store, state, files);
    return host.messages();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes = imageFrom(std::span(data, size));
    MemoryFileService files;
    files.setFile(kRomPath, bytes);
    FieldStore store;
    RomState state;
    const std::vector<ShownMessage> messages = view(files, store, state);

    const RomRevision revision = detectRevision(RomImage(bytes));
    if (bytes.empty()) {
        require(messages == std::vector{shown(messageOf(Fault::RomFileEmpty))},
                "an empty file is told");
        return 0;
    }
    if (revision == RomRevision::Unrecognised) {
        require(messages == std::vector{shown(messageOf(Fault::UnknownRom))},
                "no signature is told");
        return 0;
    }
    if (bytes.size() < revisionExtent(revision)) {
        require(messages == std::vector{shown(messageOf(Fault::RomTruncated))},
                "a short ROM is told");
        return 0;
    }
    require(messages.empty(), "a whole ROM of a known revision loads without a word");
    require(state.selected != nullptr && state.selected->revision == revision,
            "the revision found is the one selected");
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        const std::string& text = store.text(id);
        require(!text.empty() && text == formatFieldValue(parseFieldValue(text)),
                "every field shows a number in plain decimal");
    }

    require(patch(files, store, state) == std::vector{shown(messages::kRomPatched, false)},
            "an unedited patch of a loaded ROM succeeds");
    const std::vector<std::uint8_t> patched = *files.file(kRomPath);
    require(patched.size() == bytes.size(), "a patch keeps the file's size");

    FieldStore reread;
    RomState rereadState;
    require(view(files, reread, rereadState).empty(), "the patched ROM loads again");
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        require(parseFieldValue(reread.text(id)) ==
                    boundedValue(parseFieldValue(store.text(id)), fieldBound(id)),
                "a view reads back every value the patch wrote");
    }
    require(patch(files, reread, rereadState) == std::vector{shown(messages::kRomPatched, false)},
            "the patched ROM patches again");
    require(*files.file(kRomPath) == patched, "a second patch of the same values changes nothing");
    return 0;
}
