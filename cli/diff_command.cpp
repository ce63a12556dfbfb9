#include "cli/commands.h"

#include "cli/field_lines.h"
#include "cli/loaded_rom.h"
#include "cli/output_file.h"
#include "cli/patched_rom.h"
#include "core/mods/stats_bytes.h"
#include "core/mods/stats_patch.h"
#include "core/patch/patch_kind.h"

namespace vexilon {

namespace {

// A file given to diff, read once: a patch by its content, else a ROM.
struct GivenFile {
    std::optional<std::vector<std::uint8_t>> bytes; // nothing when it could not be read
    bool patch = false;
};

// Holds the file as a reader of a ROM holds it while its content is read as a document's, so that
// a patch in progress keeps a ROM from being read half patched.
GivenFile givenFileOf(FileService& files, const std::string& path) {
    const std::unique_ptr<RomFile> held = files.openForReading(path);
    if (!held) {
        return {};
    }
    Expected<std::vector<std::uint8_t>, DocumentFailure> document =
        readDocument(files, path, kMaxPatchFileSize);
    if (!document) {
        return {};
    }
    const bool patch = patchKindOf(*document).has_value();
    return {std::move(*document), patch};
}

// The second file as a ROM, loaded from the bytes read already; a file that could not be read is
// left to the load, which refuses it with its own message and the system's reason.
std::optional<LoadedRom> loadSecondRom(const CliContext& context, const std::string& path,
                                       std::optional<std::vector<std::uint8_t>> bytes) {
    if (!bytes) {
        return loadReported(context, path);
    }
    return reportedLoad(context, loadImage(RomImage(std::move(*bytes))));
}

// The load's message does not say which of the two files it is about.
void nameTheFile(const CliContext& context, const std::string& path, std::string_view what) {
    if (!path.empty()) {
        context.report(path + ": " + std::string(what));
    }
}

// The stats patch from A to B, to the file --ips or --bps names; true when none was asked for.
bool writeStatsPatch(const DiffOptions& options, const CliContext& context, const LoadedRom& a,
                     const LoadedRom& b) {
    if (options.ips.empty() && options.bps.empty()) {
        return true;
    }
    const bool ips = !options.ips.empty();
    const std::string& output = ips ? options.ips : options.bps;
    const Outcome<std::vector<std::uint8_t>> patch =
        makeStatsPatch(ips ? PatchKind::Ips : PatchKind::Bps, a, b);
    if (!patch) {
        context.report(textWithReason(patch.error()));
        return false;
    }
    return writeOutputFile(context, output, *patch);
}

// An output that is one of the two files would overwrite what the patch is made from.
bool outputApart(const DiffOptions& options, const CliContext& context) {
    for (const std::string* output : {&options.ips, &options.bps}) {
        if (!output->empty() &&
            (isSameFile(*output, options.romA) || isSameFile(*output, options.romB))) {
            context.report(*output + ": is ROM_A or ROM_B itself, which diff does not overwrite");
            return false;
        }
    }
    return true;
}

} // namespace

int runDiff(const DiffOptions& options, const CliContext& context) {
    // As diff(1): trouble is 2, whatever the trouble.
    constexpr int kSame = 0;
    constexpr int kDifferent = 1;
    constexpr int kTrouble = 2;
    if (!outputApart(options, context)) {
        return kTrouble;
    }
    const std::optional<LoadedRom> a = loadReported(context, options.romA);
    if (!a) {
        // The two names given the wrong way round are the likelier fault.
        nameTheFile(context, options.romA,
                    givenFileOf(context.files, options.romA).patch
                        ? "a patch, which goes second, after the ROM it patches"
                        : "the first ROM does not load");
        return kTrouble;
    }
    GivenFile second = givenFileOf(context.files, options.romB);
    const bool patch = second.patch;
    if (patch && (!options.ips.empty() || !options.bps.empty())) {
        nameTheFile(context, options.romB,
                    "a patch already; --ips and --bps make one from two ROMs");
        return kTrouble;
    }
    const bool read = second.bytes.has_value();
    const std::optional<LoadedRom> b =
        patch ? loadPatched(context, *a, options.romB, *second.bytes)
              : loadSecondRom(context, options.romB, std::move(second.bytes));
    if (!b) {
        // A patch's own faults are told under its name already.
        if (!patch) {
            nameTheFile(context, options.romB,
                        read ? "neither a ROM that loads nor an IPS (\"PATCH\") or BPS "
                               "(\"BPS1\") patch"
                             : "the second ROM does not load");
        }
        return kTrouble;
    }
    bool different = false;
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        // A loaded text is the plain decimal of the stored value, so equal texts are equal values.
        const std::string& before = a->fields.text(id);
        const std::string& after = b->fields.text(id);
        if (before != after) {
            context.out << changeLine(id, before, after) << '\n';
            different = true;
        }
    }
    // What else a patch changes is told, though only the fields decide the exit code.
    if (patch) {
        const std::size_t outside =
            bytesOutsideStats(a->image.bytes(), *a->anchors, b->image.bytes(), *b->anchors);
        if (outside > 0) {
            context.out << "and " << outside << (outside == 1 ? " byte" : " bytes")
                        << " outside the stats\n";
        }
    }
    if (!writeStatsPatch(options, context, *a, *b) || !context.outputWritten()) {
        return kTrouble;
    }
    return different ? kDifferent : kSame;
}

} // namespace vexilon
