/*
 * Builds the sentence that reports an import, one clause at a time, and the question asked before
 * a patch is taken across revisions. Both work from finished results and change nothing.
 */
#include "core/mods/import_words.h"

namespace vexilon {

std::string importedText(const ModFields& fields, std::string_view name,
                         const std::optional<std::string>& documentRevision,
                         std::optional<RomRevision> loaded) {
    const std::size_t count = fields.entries.size();
    std::string done = count == 0   ? "no fields imported from "
                       : count == 1 ? "1 field imported from "
                                    : std::to_string(count) + " fields imported from ";
    done += name;
    if (const std::size_t outside = fields.bytesOutsideStats; outside != 0) {
        done += ", and " + std::to_string(outside) + (outside == 1 ? " byte" : " bytes") +
                " outside the stats not taken";
    }
    // The revision clauses tell where imported values came from, so with no field they are left
    // out. The bytes were added before this: "no fields imported from mod.ips, and 2 bytes outside
    // the stats not taken".
    if (count == 0) {
        return done;
    }
    if (fields.acrossFrom) {
        done += ", taken by id from revision " + std::string(revisionName(*fields.acrossFrom));
    }
    // The same numbers name the same fields in both revisions, so a document of the other one
    // still imports; the user is told.
    if (documentRevision && loaded && *documentRevision != revisionName(*loaded)) {
        // Reached only when the document names a revision and a ROM is loaded; the two names are
        // compared as exact text.
        done += ", whose revision " + *documentRevision + " differs from the loaded rom's " +
                std::string(revisionName(*loaded));
    }
    return done;
}

std::string takeAcrossQuestion(RomRevision loaded) {
    return "Take its fields by id into revision " + std::string(revisionName(loaded)) +
           "? Each field it changes gets the value the patch gives a rom of its own revision "
           "that holds this rom's values.";
}

} // namespace vexilon
