#include "cli/commands.h"

#include "cli/field_lines.h"
#include "cli/loaded_rom.h"
#include "cli/output_file.h"
#include "cli/patched_rom.h"
#include "cli/stats_bytes.h"
#include "core/patch/patch_kind.h"

namespace vexilon {

namespace {

struct GivenFile {
    // The file's bytes when its content makes it a patch.
    std::optional<std::vector<std::uint8_t>> patch;
    bool read = false;
};

// A patch by its content; anything else is left to the load, to be read as a ROM or refused with
// the load's own message.
GivenFile givenFileOf(FileService& files, const std::string& path) {
    DocumentBytes document = readDocument(files, path, kMaxPatchFileSize);
    GivenFile file;
    file.read = document.bytes.has_value();
    if (file.read && patchKindOf(*document.bytes)) {
        file.patch = std::move(document.bytes);
    }
    return file;
}

// The load's message does not say which of the two files it is about.
void nameTheFile(const CliContext& context, const std::string& path, std::string_view what) {
    if (!path.empty()) {
        context.report(path + ": " + std::string(what));
    }
}

} // namespace

int runDiff(const DiffOptions& options, const CliContext& context) {
    // As diff(1): trouble is 2, whatever the trouble.
    constexpr int kSame = 0;
    constexpr int kDifferent = 1;
    constexpr int kTrouble = 2;
    const std::optional<LoadedRom> a = LoadedRom::load(context, context.files, options.romA);
    if (!a) {
        // The two names given the wrong way round are the likelier fault.
        nameTheFile(context, options.romA,
                    givenFileOf(context.files, options.romA).patch
                        ? "a patch, which goes second, after the ROM it patches"
                        : "the first ROM does not load");
        return kTrouble;
    }
    const GivenFile second = givenFileOf(context.files, options.romB);
    const std::optional<std::vector<std::uint8_t>>& patch = second.patch;
    const std::optional<LoadedRom> b = patch
                                           ? loadPatched(context, *a, options.romB, *patch)
                                           : LoadedRom::load(context, context.files, options.romB);
    if (!b) {
        // A patch's own faults are told under its name already.
        if (!patch) {
            nameTheFile(context, options.romB,
                        second.read ? "neither a ROM that loads nor an IPS (\"PATCH\") or BPS "
                                      "(\"BPS1\") patch"
                                    : "the second ROM does not load");
        }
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
    if (!context.outputWritten()) {
        return kTrouble;
    }
    return different ? kDifferent : kSame;
}

} // namespace vexilon
