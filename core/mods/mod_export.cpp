/*
 * Guards and carries out the export of a whole mod as a patch against a clean ROM. loadCleanRom
 * admits the ROM to compare with, and writeModPatch turns the difference between it and the fields
 * into a file. Both go through checkCleanRevision, so a clean ROM of another revision is turned
 * away at either step.
 */
#include "core/mods/mod_export.h"

#include "core/files/document_files.h"
#include "core/mods/stats_patch.h"

#include <filesystem>
#include <utility>

namespace vexilon {

Outcome<void> checkCleanRevision(const LoadedRom& clean, const std::string& cleanPath,
                                 RomRevision loaded) {
    if (clean.revision() == loaded) {
        return {};
    }
    // Only the file name goes into the message, without its folders.
    const std::string name = std::filesystem::path(cleanPath).filename().string();
    return Unexpected(Failure{Fault::OtherRevision,
                              name + " is revision " + std::string(revisionName(clean.revision())) +
                                  ", the loaded rom revision " + std::string(revisionName(loaded)) +
                                  "; compare with a rom of the same revision"});
}

Outcome<LoadedRom> loadCleanRom(FileService& files, const std::string& path,
                                const AnchorSet* loaded, const std::string& romPath) {
    // This must come first, since the revision check below reads through the pointer.
    if (loaded == nullptr) {
        return failed(Fault::NoRomLoaded);
    }
    // Every field would equal itself, and a whole mod against the ROM would be empty.
    if (isRomItself(files, path, romPath)) {
        return failed(Fault::CompareWithItself);
    }
    Outcome<LoadedRom> clean = loadRom(files, path);
    if (!clean) {
        // Two ROMs are in play here, so the failure is made to name the clean one's file.
        return Unexpected(namingRomFile(std::move(clean).error(), path));
    }
    if (Outcome<void> fits = checkCleanRevision(*clean, path, loaded->revision); !fits) {
        return Unexpected(std::move(fits).error());
    }
    return clean;
}

Outcome<FieldRewrites> writeModPatch(FileService& files, const FieldStore& store,
                                     const LoadedRom& clean, const std::string& cleanPath,
                                     RomRevision loaded, const std::string& romPath,
                                     const std::string& output, PatchKind kind) {
    // Tested before any work, because writing the patch over either ROM would replace one of its
    // own sources.
    if (isRomItself(files, output, romPath) || isRomItself(files, output, cleanPath)) {
        return failed(Fault::WouldOverwriteRom);
    }
    // Tested here as well as in loadCleanRom, since this accepts any clean ROM with any loaded
    // revision, not just a pair that passed there.
    if (Outcome<void> fits = checkCleanRevision(clean, cleanPath, loaded); !fits) {
        return Unexpected(std::move(fits).error());
    }
    // The patch is complete in memory before output is touched, so a failure to make it leaves no
    // file behind.
    const Outcome<std::vector<std::uint8_t>> patch = makeModPatch(kind, clean, store);
    if (!patch) {
        return Unexpected(patch.error());
    }
    if (FileResult<void> written = files.writeNewFile(output, *patch); !written) {
        return failed(Fault::CantWritePatch, std::move(written.error().reason));
    }
    return fieldRewrites(store);
}

} // namespace vexilon
