#include "cli/commands.h"

#include "cli/cli_flow_host.h"
#include "cli/field_lines.h"
#include "cli/loaded_rom.h"
#include "cli/output_file.h"
#include "core/flows/patch_flow.h"
#include "core/patch/bps_patch.h"
#include "core/patch/ips_patch.h"
#include "core/stats/stats_input.h"
#include "core/tables/table_order.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace vexilon {

namespace {

using FieldTexts = std::vector<std::string>;

FieldTexts textsOf(const FieldStore& store) {
    FieldTexts texts;
    texts.reserve(kFieldCount);
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        texts.push_back(store.text(id));
    }
    return texts;
}

const std::string& textOf(const FieldTexts& texts, FieldId id) {
    return texts[static_cast<std::size_t>(id - kFirstFieldId)];
}

// Every text that a bound rewrote while patching, one line each on the error stream.
void reportBounded(const CliContext& context, const FieldTexts& before, const FieldStore& store) {
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        if (textOf(before, id) != store.text(id)) {
            context.err << boundedLine(id, textOf(before, id), store.text(id)) << '\n';
        }
    }
}

// Runs "patch rom" on the loaded ROM through the given files.
bool patchThrough(const CliContext& context, LoadedRom& rom, FileService& files,
                  std::ostream* notices) {
    CliFlowHost host(context, files, rom.path(), notices);
    host.setPathText(rom.path());
    const FieldTexts edited = textsOf(rom.store());
    patchRom(host, rom.store(), rom.state(), files);
    reportBounded(context, edited, rom.store());
    return !host.failed();
}

// The loaded ROM as the only file, for a patch that must not reach the ROM's own file: it reads
// as the image the load holds, and a commit keeps nothing, since the patch flow makes what it
// committed its own image. So the ROM is held once as it was and once as patched, no more.
class DetachedRomFiles final : public FileService {
public:
    DetachedRomFiles(std::string path, RomImage rom)
        : m_path(std::move(path)), m_rom(std::move(rom)) {}

    std::int64_t sizeByName(const std::string& path) override {
        return path == m_path ? static_cast<std::int64_t>(m_rom.size()) : -1;
    }
    std::unique_ptr<RomFile> openForReading(const std::string& path) override {
        return path == m_path ? std::make_unique<File>(m_rom) : nullptr;
    }
    std::unique_ptr<RomFile> openForReadWrite(const std::string& path) override {
        return openForReading(path);
    }
    bool writeNewFile(const std::string&, std::span<const std::uint8_t>) override { return false; }

private:
    class File final : public RomFile {
    public:
        explicit File(const RomImage& rom) : m_rom(rom) {}
        std::int64_t size() override { return static_cast<std::int64_t>(m_rom.size()); }
        std::optional<std::vector<std::uint8_t>> readWhole() override {
            return std::vector<std::uint8_t>(m_rom.bytes().begin(), m_rom.bytes().end());
        }
        bool commit(std::span<const std::uint8_t>) override { return true; }

    private:
        const RomImage& m_rom;
    };

    std::string m_path;
    RomImage m_rom;
};

// The patch from the ROM as it is to the patched bytes, written to its file.
bool writePatch(const CliContext& context, const std::string& path, const PatchResult& patch) {
    if (!patch.ok()) {
        context.report(describePatchError(*patch.error));
        return false;
    }
    return writeOutputFile(context, path, patch.bytes);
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
    const TextFile content = readTextFile(context.files, options.stats, kMaxStatsSize);
    if (content.tooLarge) {
        context.report("STATS is larger than 1 MiB");
        return kExitUsage;
    }
    if (!content.text) {
        context.report(options.stats + ": cant read file" + reasonSuffix(context.files));
        return kExitUsage;
    }
    const StatsInput input = parseStats(*content.text, *format, options.stats);
    if (input.error) {
        context.report(*input.error);
        return kExitUsage;
    }

    std::optional<LoadedRom> rom = LoadedRom::load(context, context.files, options.rom);
    if (!rom) {
        return kExitFailure;
    }
    const FieldTexts loaded = textsOf(rom->store());
    for (const StatsEntry& entry : input.entries) {
        rom->store().setText(entry.id, entry.text);
    }

    const bool toOtherFile =
        !options.output.empty() || !options.ips.empty() || !options.bps.empty();
    if (!toOtherFile && !options.dryRun) {
        return patchThrough(context, *rom, context.files, &context.out) ? kExitSuccess
                                                                        : kExitFailure;
    }

    // Every check and message of the real patch, against the ROM as loaded; the patch makes the
    // loaded image its own result, so the ROM as it is stays here, sharing the loaded bytes.
    const RomImage original = *rom->state().image;
    DetachedRomFiles detached(rom->path(), original);
    if (!patchThrough(context, *rom, detached, nullptr)) {
        return kExitFailure;
    }
    const std::span<const std::uint8_t> patched = rom->bytes();

    if (options.dryRun) {
        // What a view of the patched ROM would show, read from the patched bytes themselves.
        FieldStore after;
        decodeAllTables(*rom->state().image, *rom->state().selected, after);
        for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
            if (textOf(loaded, id) != after.text(id)) {
                context.out << changeLine(id, textOf(loaded, id), after.text(id)) << '\n';
            }
        }
        return context.outputWritten() ? kExitSuccess : kExitFailure;
    }
    bool written = true;
    if (!options.output.empty()) {
        written = writeOutputFile(context, options.output, patched);
    } else if (!options.ips.empty()) {
        written = writePatch(context, options.ips, makeIpsPatch(original.bytes(), patched));
    } else {
        written = writePatch(context, options.bps, makeBpsPatch(original.bytes(), patched));
    }
    return written ? kExitSuccess : kExitFailure;
}

} // namespace vexilon
