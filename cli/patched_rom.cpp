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
    const Expected<std::vector<std::uint8_t>, DocumentFailure> patch =
        readDocument(context.files, patchPath, kMaxPatchFileSize);
    if (!patch) {
        context.report(patch.error().tooLarge
                           ? patchPath + ": larger than any patch of a ROM"
                           : patchPath + ": cant read file" + reasonSuffix(patch.error().reason));
        return std::nullopt;
    }
    return loadPatched(context, rom, patchPath, *patch);
}

Expected<LoadedRom, int> loadWithPatch(const CliContext& context, const std::string& romPath,
                                       const std::string& patchPath) {
    std::optional<LoadedRom> rom = loadReported(context, romPath);
    if (!rom) {
        return Unexpected(kExitFailure);
    }
    if (patchPath.empty()) {
        return std::move(*rom);
    }
    std::optional<LoadedRom> patched = loadPatched(context, *rom, patchPath);
    if (!patched) {
        return Unexpected(kExitUsage);
    }
    return std::move(*patched);
}

} // namespace vexilon
