#pragma once

#include "core/files/file_service.h"
#include "core/rom/anchor_set.h"
#include "core/rom/rom_image.h"

#include <optional>
#include <string>

namespace vexilon {

// What outlives one action: the image of the last load, the anchors of the last load that
// recognised a revision, and the path of that load, so a patch never applies them to another file.
// The image is also the content the flows know the file to hold: a successful patch replaces it
// with the bytes it wrote, and a patch goes ahead only while the file still holds it exactly and
// is the file it was read from: the identity of the file the image came from.
struct RomState {
    std::optional<RomImage> image;
    const AnchorSet* selected = nullptr;
    std::string selectedPath;
    FileIdentity identity;
};

// Whether the last recognising load was of this file and its image is held: only then may the
// anchors be applied to the file.
[[nodiscard]] inline bool romLoadedFrom(const RomState& state, const std::string& path) {
    return state.selected != nullptr && state.selectedPath == path && state.image.has_value();
}

} // namespace vexilon
