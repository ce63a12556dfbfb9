/*
 * Reads a file that sets fields and turns it into a list of entries. readModFile tells patches
 * from stats documents and parses the documents at once, while a patch keeps its bytes until a ROM
 * is at hand. fieldsOfModFile and importedFields then resolve it, the first against a ROM given,
 * the second against the image in the state.
 */
#include "core/mods/mod_file.h"

#include "core/files/document_files.h"
#include "core/flows/stats_flows.h"
#include "core/mods/patch_fields.h"
#include "core/patch/patch_kind.h"

#include <utility>

namespace vexilon {

Outcome<ModFile> readModFile(FileService& files, const std::string& path,
                             std::optional<StatsFormat> format, std::string name) {
    // Read once: a patch is known by its content, whatever its name, and anything else, a file
    // that could not be read included, is told about as the stats document it then is.
    FileResult<std::vector<std::uint8_t>> document = readDocument(files, path, kMaxPatchFileSize);
    // A shortage of memory says nothing about the file, so it is told before the name's ending can
    // turn it into StatsNameUnknown.
    if (!document && document.error().fault == FileFault::NoMemory) {
        return failed(Fault::CantAllocate);
    }
    if (document && patchKindOf(*document)) {
        return ModFile{{std::move(name), {}, 0}, std::move(*document)};
    }
    if (!format) {
        format = formatFromPath(path);
    }
    if (!format) {
        return failed(Fault::StatsNameUnknown);
    }
    // The document may still hold a failed read here, which this call turns into the matching
    // fault.
    Outcome<StatsInput> input = statsOfDocument(document, *format, name);
    if (!input) {
        return Unexpected(std::move(input).error());
    }
    return ModFile{
        {std::move(name), std::move(input->entries), 0}, std::nullopt, std::move(input->revision)};
}

Outcome<ModFields> fieldsOfModFile(ModFile file, const LoadedRom& rom, AcrossRevisions across) {
    if (!file.patch) {
        return std::move(file.fields);
    }
    return fieldsFromPatch(rom, *file.patch, std::move(file.fields.name), across);
}

Outcome<ModFields> importedFields(const ModFile& file, const RomState& state,
                                  AcrossRevisions across) {
    // A document needs no ROM, so it can be imported before any load.
    if (!file.patch) {
        return file.fields;
    }
    if (state.selected == nullptr || !state.image) {
        return failed(Fault::NoRomLoaded);
    }
    // The image is loaded afresh, so edits in the window that are not patched yet play no part in
    // which fields the patch is found to change.
    const Outcome<LoadedRom> rom = loadImage(*state.image);
    if (!rom) {
        return Unexpected(rom.error());
    }
    return fieldsFromPatch(*rom, *file.patch, file.fields.name, across);
}

} // namespace vexilon
