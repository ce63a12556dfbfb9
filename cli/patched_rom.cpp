#include "cli/patched_rom.h"

#include "cli/output_file.h"
#include "core/patch/patch_kind.h"

#include <utility>

namespace vexilon {

std::optional<LoadedRom> loadPatched(const CliContext& context, const LoadedRom& rom,
                                     const std::string& patchPath,
                                     std::span<const std::uint8_t> patch) {
    AppliedPatch applied = applyPatch(rom.image.bytes(), patch);
    if (!applied.ok()) {
        context.report(patchPath + ": " + *applied.error);
        return std::nullopt;
    }
    std::optional<LoadedRom> patched =
        reportedLoad(context, loadImage(RomImage(std::move(applied.bytes))));
    if (!patched) {
        // The flow's own message would seem to be about the ROM's file; this line says whose.
        context.report(patchPath + ": the patch makes a ROM that does not load");
    }
    return patched;
}

std::optional<LoadedRom> loadPatched(const CliContext& context, const LoadedRom& rom,
                                     const std::string& patchPath) {
    const DocumentBytes patch = readDocument(context.files, patchPath, kMaxPatchFileSize);
    if (patch.tooLarge) {
        context.report(patchPath + ": larger than any patch of a ROM");
        return std::nullopt;
    }
    if (!patch.bytes) {
        context.report(patchPath + ": cant read file" + reasonSuffix(context.files));
        return std::nullopt;
    }
    return loadPatched(context, rom, patchPath, *patch.bytes);
}

ShownRom loadWithPatch(const CliContext& context, const std::string& romPath,
                       const std::string& patchPath) {
    std::optional<LoadedRom> rom = loadReported(context, romPath);
    if (!rom) {
        return {std::nullopt, kExitFailure};
    }
    if (patchPath.empty()) {
        return {std::move(rom), kExitSuccess};
    }
    std::optional<LoadedRom> patched = loadPatched(context, *rom, patchPath);
    const int exitCode = patched ? kExitSuccess : kExitUsage;
    return {std::move(patched), exitCode};
}

} // namespace vexilon
