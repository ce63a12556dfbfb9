/*
 * Maps a revision to its table of offsets; the pointers refer to constants with static lifetime,
 * so callers never free them.
 */
#include "core/rom/anchor_set.h"

namespace vexilon {

const AnchorSet* anchorSetFor(RomRevision revision) noexcept {
    switch (revision) {
    case RomRevision::RevisionA:
        return &kAnchorsRevisionA;
    case RomRevision::RevisionB:
        return &kAnchorsRevisionB;
    case RomRevision::Unrecognised:
        break;
    }
    return nullptr;
}

} // namespace vexilon
