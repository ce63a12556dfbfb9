#include "cli/patched_rom.h"

#include "cli/output_file.h"
#include "core/flows/memory_file_service.h"
#include "core/patch/patch_kind.h"

#include <utility>

namespace vexilon {

std::optional<LoadedRom> loadPatched(const CliContext& context, const LoadedRom& rom,
                                     const std::string& patchPath,
                                     std::span<const std::uint8_t> patch) {
    AppliedPatch applied = applyPatch(rom.bytes(), patch);
    if (!applied.ok()) {
        context.report(patchPath + ": " + *applied.error);
        return std::nullopt;
    }
    MemoryFileService memory;
    memory.setFile(rom.path(), std::move(applied.bytes));
    std::optional<LoadedRom> patched = LoadedRom::load(context, memory, rom.path());
    if (!patched) {
        // The flow's own message would seem to be about the ROM's file; this line says whose.
        context.report(patchPath + ": the patch makes a ROM that does not load");
    }
    return patched;
}

std::optional<LoadedRom> loadPatched(const CliContext& context, const LoadedRom& rom,
                                     const std::string& patchPath) {
    const std::optional<std::vector<std::uint8_t>> patch = readWholeFile(context.files, patchPath);
    if (!patch) {
        context.report(patchPath + ": cant read file");
        return std::nullopt;
    }
    return loadPatched(context, rom, patchPath, *patch);
}

} // namespace vexilon
