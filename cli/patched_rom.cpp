/*
 * Puts a patch over a loaded ROM in memory and tells what went wrong when that fails.
 * loadWithPatch loads the ROM first, then reads the patch file and goes through loadPatched, which
 * leaves its failures to reportPatchFault. By the time a caller gets no ROM, the message is out,
 * and only the exit code is left to pass on.
 */
#include "cli/patched_rom.h"

#include "cli/output_file.h"
#include "cli/tool_messages.h"
#include "core/mods/patch_fields.h"

#include <utility>

namespace vexilon {

void reportPatchFault(const CliContext& context, const std::string& patchPath,
                      const Failure& failure) {
    // The load's own message would seem to be about the ROM's file; the next line says whose.
    if (!isFaultOfThePatch(failure.fault)) {
        context.report(toolTextOf(failure));
    }
    // The hint begins with a semicolon, so it has to join the same report as the patch's text.
    context.report(patchFaultText(failure, patchPath) +
                   std::string(failure.fault == Fault::PatchOfOtherRevision
                                   ? tool::kTakeAcrossRevisions
                                   : std::string_view()));
}

std::optional<LoadedRom> loadPatched(const CliContext& context, const LoadedRom& rom,
                                     const std::string& patchPath,
                                     std::span<const std::uint8_t> patch, AcrossRevisions across) {
    Outcome<LoadedRom> patched = patchedRom(rom, patch, across);
    if (!patched) {
        reportPatchFault(context, patchPath, patched.error());
        return std::nullopt;
    }
    return std::move(*patched);
}

Expected<LoadedRom, int> loadWithPatch(const CliContext& context, const std::string& romPath,
                                       const std::string& patchPath, AcrossRevisions across) {
    std::optional<LoadedRom> rom = loadReported(context, romPath);
    if (!rom) {
        return Unexpected(kExitFailure);
    }
    // Without a patch path the ROM goes back as loaded.
    if (patchPath.empty()) {
        return std::move(*rom);
    }
    const FileResult<std::vector<std::uint8_t>> patch =
        readDocument(context.files, patchPath, kMaxPatchFileSize);
    if (!patch) {
        // NoMemory returns kExitFailure at once, as the patch is not to blame; the other faults
        // break out to the shared kExitUsage below.
        switch (patch.error().fault) {
        case FileFault::NoMemory:
            context.report(wordsOf(Fault::CantAllocate).toolText);
            return Unexpected(kExitFailure);
        case FileFault::TooLarge:
            context.report(tool::aboutFile(patchPath, tool::kLargerThanAnyPatch));
            break;
        case FileFault::System:
        case FileFault::Unsafe:
            context.report(tool::aboutFile(patchPath, tool::kCantReadFile, patch.error().reason));
            break;
        }
        return Unexpected(kExitUsage);
    }
    std::optional<LoadedRom> patched = loadPatched(context, *rom, patchPath, *patch, across);
    // A patch that does not apply counts as a usage error, unlike a ROM that does not load.
    if (!patched) {
        return Unexpected(kExitUsage);
    }
    return std::move(*patched);
}

} // namespace vexilon
