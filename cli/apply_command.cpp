#include "cli/commands.h"

#include "cli/field_lines.h"
#include "cli/loaded_rom.h"
#include "cli/output_file.h"
#include "core/flows/patch_flow.h"
#include "core/flows/stats_flows.h"
#include "core/patch/bps_patch.h"
#include "core/patch/ips_patch.h"
#include "core/stats/stats_input.h"
#include "core/tables/table_order.h"

#include <utility>
#include <vector>

namespace vexilon {

namespace {

// Every text that a bound rewrote while patching, one line each on the error stream.
void reportBounded(const CliContext& context, const FieldStore::Texts& before,
                   const FieldStore& store) {
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        const std::string& was = FieldStore::textIn(before, id);
        if (was != store.text(id)) {
            context.err << boundedLine(id, was, store.text(id)) << '\n';
        }
    }
}

// "patch rom" on the loaded ROM's own file: the same checks, commit and messages as the window's.
bool patchInPlace(const CliContext& context, LoadedRom& rom, const std::string& path) {
    const FieldStore::Texts edited = rom.fields.texts();
    if (Outcome<void> named = checkRomPath(context.files, path); !named) {
        context.report(textWithReason(named.error()));
        return false;
    }
    RomState state{rom.image, rom.anchors, path};
    const Outcome<void> committed = commitPatch(rom.fields, state, context.files, path);
    if (committed) {
        context.out << messages::kRomPatched.text << '\n';
    } else {
        context.report(textWithReason(committed.error()));
    }
    reportBounded(context, edited, rom.fields);
    return committed.has_value();
}

// The patch from the ROM as it is to the patched bytes, written to its file.
bool writePatch(const CliContext& context, const std::string& path, const PatchResult& patch) {
    if (!patch.ok()) {
        context.report(describePatchError(*patch.error));
        return false;
    }
    return writeOutputFile(context, path, patch.bytes);
}

// The stats document's fault in the tool's words.
void reportStatsFault(const CliContext& context, const std::string& path, const Failure& failure) {
    switch (failure.fault) {
    case Fault::StatsTooLarge:
        context.report("STATS is larger than 1 MiB");
        break;
    case Fault::CantReadStats:
        context.report(path + ": cant read file" + reasonSuffix(failure.reason));
        break;
    default:
        context.report(failure.detail);
        break;
    }
}

} // namespace

int runApply(const ApplyOptions& options, const CliContext& context) {
    const std::optional<StatsFormat> format =
        options.format.empty() ? formatFromPath(options.stats) : formatFromName(options.format);
    if (!format) {
        context.report(options.stats +
                       ": the name ends in neither .json nor .csv; give --format json or csv");
        return kExitUsage;
    }
    for (const std::string* output : {&options.output, &options.ips, &options.bps}) {
        if (!output->empty() && isSameFile(*output, options.rom)) {
            context.report(*output + ": is the rom itself; leave out -o, --ips and --bps to "
                                     "patch it in place");
            return kExitUsage;
        }
        // The stats may be the user's only copy of a mod's values.
        if (!output->empty() && isSameFile(*output, options.stats)) {
            context.report(*output + ": is the stats file itself, which apply does not overwrite");
            return kExitUsage;
        }
    }
    const Outcome<StatsInput> entries =
        readStats(context.files, options.stats, *format, options.stats);
    if (!entries) {
        reportStatsFault(context, options.stats, entries.error());
        return kExitUsage;
    }

    std::optional<LoadedRom> rom = loadReported(context, options.rom);
    if (!rom) {
        return kExitFailure;
    }
    const FieldStore::Texts loaded = rom->fields.texts();
    for (const StatsEntry& entry : entries->entries) {
        rom->fields.setText(entry.id, entry.text);
    }

    const bool toOtherFile =
        !options.output.empty() || !options.ips.empty() || !options.bps.empty();
    if (!toOtherFile && !options.dryRun) {
        return patchInPlace(context, *rom, options.rom) ? kExitSuccess : kExitFailure;
    }

    // The fields encoded into the ROM as loaded, with the bounds of the real patch; the ROM's own
    // file is not touched.
    const FieldStore::Texts edited = rom->fields.texts();
    Outcome<std::vector<std::uint8_t>> encoded =
        encodeFields(rom->fields, *rom->anchors, rom->image);
    if (!encoded) {
        context.report(textWithReason(encoded.error()));
    }
    reportBounded(context, edited, rom->fields);
    if (!encoded) {
        return kExitFailure;
    }
    const RomImage patched(std::move(*encoded));

    if (options.dryRun) {
        // What a view of the patched ROM would show, read from the patched bytes themselves.
        FieldStore after;
        decodeAllTables(patched, *rom->anchors, after);
        for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
            const std::string& before = FieldStore::textIn(loaded, id);
            if (before != after.text(id)) {
                context.out << changeLine(id, before, after.text(id)) << '\n';
            }
        }
        return context.outputWritten() ? kExitSuccess : kExitFailure;
    }
    const std::span<const std::uint8_t> original = rom->image.bytes();
    bool written = true;
    if (!options.output.empty()) {
        written = writeOutputFile(context, options.output, patched.bytes());
    } else if (!options.ips.empty()) {
        written = writePatch(context, options.ips, makeIpsPatch(original, patched.bytes()));
    } else {
        written = writePatch(context, options.bps, makeBpsPatch(original, patched.bytes()));
    }
    return written ? kExitSuccess : kExitFailure;
}

} // namespace vexilon
