/*
 * Writes a mod patch in steps that stop at the first failure: refuse an output that is either ROM,
 * make the whole patch in memory, then write it.
 */
#include "core/mods/mod_export.h"

#include "core/files/document_files.h"
#include "core/mods/stats_patch.h"

#include <utility>

namespace vexilon {

Outcome<void> writeModPatch(FileService& files, FieldStore& store, const LoadedRom& clean,
                            const std::string& cleanPath, const std::string& romPath,
                            const std::string& output, PatchKind kind) {
    if (isRomItself(files, output, romPath) || isRomItself(files, output, cleanPath)) {
        return failed(Fault::WouldOverwriteRom);
    }
    // Encoding can rewrite texts in store to meet bounds, and they stay rewritten even if the
    // write below fails.
    const Outcome<std::vector<std::uint8_t>> patch = makeModPatch(kind, clean, store);
    if (!patch) {
        return Unexpected(patch.error());
    }
    if (FileResult<void> written = files.writeNewFile(output, *patch); !written) {
        return failed(Fault::CantWritePatch, std::move(written.error().reason));
    }
    return {};
}

} // namespace vexilon
