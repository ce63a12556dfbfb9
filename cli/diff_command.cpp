#include "cli/commands.h"

#include "cli/field_lines.h"
#include "cli/loaded_rom.h"
#include "cli/output_file.h"
#include "cli/patched_rom.h"
#include "cli/stats_bytes.h"
#include "core/patch/patch_kind.h"

namespace vexilon {

namespace {

// The bytes of the file when its content makes it a patch; anything else is left to the load,
// to be read as a ROM or refused with the load's own message.
std::optional<std::vector<std::uint8_t>> patchBytes(FileService& files, const std::string& path) {
    DocumentBytes document = readDocument(files, path, kMaxPatchFileSize);
    if (!document.bytes || !patchKindOf(*document.bytes)) {
        return std::nullopt;
    }
    return std::move(document.bytes);
}

} // namespace

int runDiff(const DiffOptions& options, const CliContext& context) {
    // As diff(1): trouble is 2, whatever the trouble.
    constexpr int kSame = 0;
    constexpr int kDifferent = 1;
    constexpr int kTrouble = 2;
    const std::optional<LoadedRom> a = LoadedRom::load(context, context.files, options.romA);
    if (!a) {
        return kTrouble;
    }
    const std::optional<std::vector<std::uint8_t>> patch = patchBytes(context.files, options.romB);
    const std::optional<LoadedRom> b = patch
                                           ? loadPatched(context, *a, options.romB, *patch)
                                           : LoadedRom::load(context, context.files, options.romB);
    if (!b) {
        return kTrouble;
    }
    bool different = false;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        // A loaded text is the plain decimal of the stored value, so equal texts are equal values.
        const std::string& before = a->store().text(id);
        const std::string& after = b->store().text(id);
        if (before != after) {
            context.out << changeLine(id, before, after) << '\n';
            different = true;
        }
    }
    // What else a patch changes is told, though only the fields decide the exit code.
    if (patch) {
        const std::size_t outside = bytesOutsideStats(*a, *b);
        if (outside > 0) {
            context.out << "and " << outside << (outside == 1 ? " byte" : " bytes")
                        << " outside the stats\n";
        }
    }
    return different ? kDifferent : kSame;
}

} // namespace vexilon
