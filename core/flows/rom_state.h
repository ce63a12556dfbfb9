#pragma once

#include "core/rom/anchor_set.h"
#include "core/rom/rom_image.h"

#include <optional>
#include <string>

namespace vexilon {

// What outlives one action: the image of the last load, the anchors of the last load that
// recognised a revision, and the path of that load, so a patch never applies them to another file.
struct RomState {
    std::optional<RomImage> image;
    const AnchorSet* selected = nullptr;
    std::string selectedPath;
};

} // namespace vexilon
