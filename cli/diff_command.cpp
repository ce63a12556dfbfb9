#include "cli/commands.h"

#include "cli/loaded_rom.h"
#include "cli/output_file.h"
#include "cli/patched_rom.h"
#include "cli/tool_messages.h"
#include "core/files/document_files.h"
#include "core/flows/field_comparison.h"
#include "core/flows/stopped_rewrite.h"
#include "core/mods/stats_bytes.h"
#include "core/mods/stats_patch.h"
#include "core/patch/patch_kind.h"

namespace vexilon {

namespace {

// A file given to diff, read once whole: a patch by its content, else a ROM; or why it could not
// be read.
using GivenFile = FileResult<std::vector<std::uint8_t>>;

// Holds the file as a reader of a ROM holds it while its content is read as a document's, so that
// a patch in progress keeps a ROM from being read half patched.
GivenFile givenFileOf(FileService& files, const std::string& path) {
    FileResult<std::unique_ptr<HeldFile>> held = files.openForReading(path);
    if (!held) {
        return Unexpected(std::move(held).error());
    }
    return readDocument(files, path, kMaxPatchFileSize);
}

bool isPatch(const GivenFile& file) {
    return file && patchKindOf(*file).has_value();
}

// The second file as a ROM, loaded from the bytes read already; one too large for a patch, or an
// empty name, is left to the load, which reads it as a ROM or refuses it with its own message.
std::optional<LoadedRom> loadSecondRom(const CliContext& context, const std::string& path,
                                       GivenFile file) {
    if (!file) {
        return loadReported(context, path);
    }
    return reportedLoad(context, path, loadImage(RomImage(std::move(*file))));
}

// A second ROM that a stopped patch left torn is refused as every open of a ROM refuses it, though
// diff read it as a document; true when it was.
bool refusedAsTorn(const CliContext& context, const std::string& path,
                   std::span<const std::uint8_t> content) {
    const FileResult<std::unique_ptr<HeldFile>> held = context.files.openForReading(path);
    if (!held) {
        return false;
    }
    const Outcome<void> whole = checkStoppedRewrite(**held, context.files, content, path);
    if (!whole) {
        context.report(textWithReason(whole.error()));
    }
    return !whole;
}

// The load's message does not say which of the two files it is about.
void nameTheFile(const CliContext& context, const std::string& path, std::string_view what) {
    if (!path.empty()) {
        context.report(tool::aboutFile(path, what));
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
        if (!output->empty() && (isRomItself(context.files, *output, options.romA) ||
                                 isRomItself(context.files, *output, options.romB))) {
            context.report(tool::aboutFile(*output, tool::kDiffOutputIsInput));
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
    Outcome<LoadedRom> first = loadRom(context.files, options.romA);
    if (!first && first.error().fault == Fault::CantReadFile && !options.romA.empty()) {
        // A file that cannot be read is named with its reason: missing, held by another program,
        // closed to the user; that it does not load would be untrue.
        context.report(tool::aboutFile(options.romA, tool::kCantReadFile, first.error().reason));
        return kTrouble;
    }
    const bool torn = !first && first.error().fault == Fault::RewriteStopped;
    const std::optional<LoadedRom> a = reportedLoad(context, options.romA, std::move(first));
    if (!a) {
        if (torn) {
            return kTrouble;
        }
        // The two names given the wrong way round are the likelier fault.
        nameTheFile(context, options.romA,
                    isPatch(givenFileOf(context.files, options.romA)) ? tool::kFirstIsPatch
                                                                      : tool::kFirstDoesNotLoad);
        return kTrouble;
    }
    GivenFile second = givenFileOf(context.files, options.romB);
    if (!second && second.error().fault == FileFault::NoMemory) {
        context.report(wordsOf(Fault::CantAllocate).toolText);
        return kTrouble;
    }
    // One too large for a patch may still be a ROM, which its load reads.
    if (!second && second.error().fault != FileFault::TooLarge && !options.romB.empty()) {
        context.report(tool::aboutFile(options.romB, tool::kCantReadFile, second.error().reason));
        return kTrouble;
    }
    const bool patch = isPatch(second);
    if (patch && (!options.ips.empty() || !options.bps.empty())) {
        nameTheFile(context, options.romB, tool::kSecondIsPatchAlready);
        return kTrouble;
    }
    const bool read = second.has_value();
    if (read && !patch && refusedAsTorn(context, options.romB, *second)) {
        return kTrouble;
    }
    const std::optional<LoadedRom> b =
        patch ? loadPatched(context, *a, options.romB, *second, acrossOf(options.acrossRevisions))
              : loadSecondRom(context, options.romB, std::move(second));
    if (!b) {
        // A patch's own faults are told under its name already, and a file that could not be read
        // is named as such.
        if (!patch && read) {
            nameTheFile(context, options.romB, tool::kSecondIsNeither);
        }
        return kTrouble;
    }
    const std::vector<FieldId> differing = differingFields(a->fields.texts(), b->fields.texts());
    for (const FieldId id : differing) {
        context.out << tool::changeLine(id, a->fields.text(id), b->fields.text(id)) << '\n';
    }
    const bool different = !differing.empty();
    // What else a patch changes is told, though only the fields decide the exit code.
    if (patch) {
        const std::size_t outside =
            bytesOutsideStats(a->image().bytes(), a->anchors(), b->image().bytes(), b->anchors());
        if (outside > 0) {
            context.out << tool::bytesOutsideLine(outside) << '\n';
        }
    }
    if (!writeStatsPatch(options, context, *a, *b) || !context.outputWritten()) {
        return kTrouble;
    }
    return different ? kDifferent : kSame;
}

} // namespace vexilon
