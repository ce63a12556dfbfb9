#include "cli/commands.h"

#include "cli/loaded_rom.h"
#include "cli/patched_rom.h"
#include "cli/tool_messages.h"
#include "core/files/document_files.h"
#include "core/flows/copy_flow.h"
#include "core/flows/export_patch_flow.h"
#include "core/flows/field_comparison.h"
#include "core/flows/patch_flow.h"
#include "core/flows/stats_flows.h"
#include "core/mods/mod_combine.h"
#include "core/mods/mod_file.h"
#include "core/mods/patch_fields.h"
#include "core/patch/patch_kind.h"
#include "core/rom/field_value.h"
#include "core/stats/stats_input.h"
#include "core/tables/table_order.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vexilon {

namespace {

// Of the fields a patch does not write as their texts stood, every text that holds no number,
// with the value written for it, and every text that a bound rewrote, one line each on the error
// stream.
void reportRewrites(const CliContext& context, const FieldRewrites& rewritten) {
    for (const RewrittenField& field : rewritten) {
        if (!holdsNumber(field.text)) {
            context.err << tool::noNumberLine(field.id, field.text, field.written) << '\n';
        }
        if (field.bounded) {
            context.err << tool::boundedLine(field.id, field.text, field.written) << '\n';
        }
    }
}

// A write to another file told as the tool tells it: a fault found before the fields were encoded
// first, then every text the write did not take as it stood (the store's own when it failed), then
// a fault of the patch or the output itself. Gives what the patched ROM holds, or nothing when the
// output was not written.
template <typename Written>
std::optional<RomImage> toldOutput(const CliContext& context, const LoadedRom& rom,
                                   const std::string& output, Outcome<Written> written) {
    const std::optional<Fault> fault =
        written ? std::nullopt : std::optional<Fault>(written.error().fault);
    const bool notWritten = fault == Fault::CantWriteCopy || fault == Fault::CantWritePatch;
    const bool afterEncoding = notWritten || fault == Fault::PatchNotMade;
    if (fault && !afterEncoding) {
        context.report(textWithReason(written.error()));
    }
    reportRewrites(context, written ? written->rewritten : fieldRewrites(rom.fields));
    if (notWritten) {
        context.report(tool::aboutFile(output, tool::kCantWriteFile, written.error().reason));
    } else if (fault == Fault::PatchNotMade) {
        context.report(textWithReason(written.error()));
    }
    if (!written) {
        return std::nullopt;
    }
    return std::move(written->content);
}

// "patch a copy" of the ROM loaded: the same route as the window's, with the ROM read again and
// checked, to the file -o names.
std::optional<RomImage> patchToCopy(const CliContext& context, const ApplyOptions& options,
                                    const LoadedRom& rom) {
    return toldOutput(context, rom, options.output,
                      writePatchedCopy(rom.fields, rom.state, context.files, options.rom,
                                       options.output, options.stats));
}

// "export patch" of the ROM loaded: the same route as the window's, with the ROM read again and
// checked, to the file --ips or --bps names. Fields that change nothing still make a patch, the
// empty one, since the command names a file to write.
std::optional<RomImage> patchToFile(const CliContext& context, const ApplyOptions& options,
                                    const LoadedRom& rom) {
    const bool ips = !options.ips.empty();
    const std::string& output = ips ? options.ips : options.bps;
    return toldOutput(context, rom, output,
                      writeRomPatch(rom.fields, rom.state, context.files, options.rom, output,
                                    ips ? PatchKind::Ips : PatchKind::Bps, options.stats,
                                    UnchangedRom::EmptyPatch));
}

// "patch rom" on the ROM held since its load: the same commit and messages as the window's, into
// the very file the fields were read from. Gives what the file holds now, or nothing when the
// patch failed.
std::optional<RomImage> patchInPlace(const CliContext& context, HeldRom& held) {
    const Outcome<CommittedPatch> committed = commitPatch(held);
    if (committed) {
        context.out << messages::kRomPatched.text << '\n';
    } else {
        context.report(textWithReason(committed.error()));
    }
    // A failed patch has no outcome to tell its texts by; the store, which it left as it was,
    // tells what it would have written.
    reportRewrites(context, committed ? committed->rewritten : fieldRewrites(held.rom.fields));
    if (!committed) {
        return std::nullopt;
    }
    return held.rom.image();
}

// An input's fault in the tool's words: a document's own, or the patched ROM's and whose patch
// made it.
void reportInputFault(const CliContext& context, const std::string& path, const Failure& failure) {
    const FaultWords& words = wordsOf(failure.fault);
    if (words.toolText.empty() && failure.fault != Fault::StatsMalformed) {
        reportPatchFault(context, path, failure);
        return;
    }
    context.report(toolTextOf(failure, path));
}

// Every field whose stored value differs between the loaded ROM and the patched bytes, as diff
// lists them: what a view of the patched ROM would show, read from the bytes themselves.
void listChanges(const CliContext& context, const LoadedRom& rom, const FieldStore::Texts& loaded,
                 const RomImage& patched) {
    FieldStore after;
    decodeAllTables(patched, rom.anchors(), after);
    for (const FieldId id : differingFields(loaded, after.texts())) {
        context.out << tool::changeLine(id, FieldStore::textIn(loaded, id), after.text(id)) << '\n';
    }
}

// The bytes each patch changes that apply leaves to a patcher, named when there are several inputs.
void listBytesNotApplied(const CliContext& context, const std::vector<ModFields>& inputs) {
    for (const ModFields& input : inputs) {
        const std::size_t outside = input.bytesOutsideStats;
        if (outside == 0) {
            continue;
        }
        context.out << tool::bytesNotAppliedLine(outside, inputs.size() > 1 ? input.name : "")
                    << '\n';
    }
}

// The inputs read before the ROM, so that a bad document is told before anything is loaded; or
// the exit code once its fault is told: a bad input's, or a failure's when memory ran short.
Expected<std::vector<ModFile>, int> readInputs(const ApplyOptions& options,
                                               const CliContext& context) {
    const std::optional<StatsFormat> format =
        options.format.empty() ? std::nullopt : formatFromName(options.format);
    std::vector<ModFile> files;
    for (const std::string& path : options.stats) {
        Outcome<ModFile> file = readModFile(context.files, path, format, path);
        if (!file) {
            reportInputFault(context, path, file.error());
            return Unexpected(static_cast<int>(wordsOf(file.error().fault).toolExit));
        }
        files.push_back(std::move(*file));
    }
    return files;
}

// The outputs that must not overwrite the ROM or an input, told before anything is read.
bool outputsAreApart(const ApplyOptions& options, const CliContext& context) {
    for (const std::string* output : {&options.output, &options.ips, &options.bps}) {
        if (!output->empty() && isRomItself(context.files, *output, options.rom)) {
            context.report(tool::aboutFile(*output, tool::kApplyOutputIsRom));
            return false;
        }
        for (const std::string& input : options.stats) {
            // An input may be the user's only copy of a mod.
            if (!output->empty() && isRomItself(context.files, *output, input)) {
                context.report(tool::aboutFile(*output, tool::kApplyOutputIsStats));
                return false;
            }
        }
    }
    return true;
}

} // namespace

int runApply(const ApplyOptions& options, const CliContext& context) {
    if (!outputsAreApart(options, context)) {
        return kExitUsage;
    }
    Expected<std::vector<ModFile>, int> files = readInputs(options, context);
    if (!files) {
        return files.error();
    }
    const bool anyPatch = std::any_of(files->begin(), files->end(),
                                      [](const ModFile& file) { return file.patch.has_value(); });

    // A patch of the ROM itself holds its file alone from the load to the commit.
    const bool toOtherFile =
        !options.output.empty() || !options.ips.empty() || !options.bps.empty();
    const bool inPlace = !toOtherFile && !options.dryRun;
    Outcome<HeldRom> held = failed(Fault::NoRomLoaded);
    if (inPlace) {
        held = holdRom(context.files, options.rom);
    } else if (Outcome<LoadedRom> loaded = loadRom(context.files, options.rom); loaded) {
        held = HeldRom{nullptr, std::move(*loaded)};
    } else {
        held = Unexpected(std::move(loaded).error());
    }
    if (!held) {
        // A load's fault is named by the ROM's path; a stopped patch's record names it already.
        const Failure& failure = held.error();
        const bool ofTheLoad =
            failure.fault <= Fault::RomTooLarge || failure.fault == Fault::CantOpenRom;
        context.report(ofTheLoad ? tool::aboutFile(options.rom, textOf(failure), failure.reason)
                                 : textWithReason(failure));
        return static_cast<int>(wordsOf(held.error().fault).toolExit);
    }
    LoadedRom* const rom = &held->rom;
    std::vector<ModFields> inputs;
    for (ModFile& file : *files) {
        const std::string path = file.fields.name;
        Outcome<ModFields> fields =
            fieldsOfModFile(std::move(file), *rom, acrossOf(options.acrossRevisions));
        if (!fields) {
            reportInputFault(context, path, fields.error());
            return kExitUsage;
        }
        inputs.push_back(std::move(*fields));
    }
    const CombinedMods combined = combineMods(inputs);
    if (!combined.conflicts.empty() && !options.preferLast) {
        context.report(tool::conflictsFound(combined.conflicts.size()));
        for (const FieldConflict& conflict : combined.conflicts) {
            context.err << tool::conflictLine(conflict) << '\n';
        }
        return kExitUsage;
    }
    for (const FieldConflict& conflict : combined.conflicts) {
        context.err << tool::kOverridden << tool::conflictLine(conflict) << '\n';
    }

    const FieldStore::Texts loaded = rom->fields.texts();
    for (const StatsEntry& entry : combined.entries) {
        rom->fields.setText(entry.id, entry.text);
    }

    // The ROM itself, a copy of it or a patch of it, written as the window writes them.
    if (!options.dryRun) {
        const std::optional<RomImage> written = inPlace ? patchInPlace(context, *held)
                                                : !options.output.empty()
                                                    ? patchToCopy(context, options, *rom)
                                                    : patchToFile(context, options, *rom);
        if (!written) {
            return kExitFailure;
        }
        if (anyPatch) {
            listChanges(context, *rom, loaded, *written);
            listBytesNotApplied(context, inputs);
        }
        return context.outputWritten() ? kExitSuccess : kExitFailure;
    }

    // The fields encoded into the ROM as loaded, with the bounds of the real patch; nothing is
    // written.
    const FieldRewrites rewritten = fieldRewrites(rom->fields);
    Outcome<std::vector<std::uint8_t>> encoded =
        encodeFields(rom->fields, rom->anchors(), rom->image());
    if (!encoded) {
        context.report(textWithReason(encoded.error()));
    }
    reportRewrites(context, rewritten);
    if (!encoded) {
        return kExitFailure;
    }
    listChanges(context, *rom, loaded, RomImage(std::move(*encoded)));
    if (anyPatch) {
        listBytesNotApplied(context, inputs);
    }
    return context.outputWritten() ? kExitSuccess : kExitFailure;
}

} // namespace vexilon
