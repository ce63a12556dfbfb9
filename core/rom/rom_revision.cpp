/*
 * Recognises a revision by one word at a fixed offset and looks up its extent and name, with the
 * signature table as the source for the first two.
 */
#include "core/rom/rom_revision.h"

namespace vexilon {

RomRevision detectRevision(const RomImage& image) noexcept {
    for (const RevisionSignature& signature : kRevisionSignatures) {
        // An image too short for the word yields an empty optional, which equals no signature.
        if (image.wordAt(signature.offset) == signature.word) {
            return signature.revision;
        }
    }
    return RomRevision::Unrecognised;
}

std::size_t revisionExtent(RomRevision revision) noexcept {
    for (const RevisionSignature& signature : kRevisionSignatures) {
        if (signature.revision == revision) {
            return signature.extent;
        }
    }
    return 0;
}

std::string_view revisionName(RomRevision revision) noexcept {
    switch (revision) {
    case RomRevision::RevisionA:
        return "A";
    case RomRevision::RevisionB:
        return "B";
    case RomRevision::Unrecognised:
        break;
    }
    return "unrecognised";
}

} // namespace vexilon
