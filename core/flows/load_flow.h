#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/flow_host.h"
#include "core/flows/rom_state.h"
#include "core/rom/anchor_set.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"

#include <string>

namespace vexilon {

// A ROM of a known revision: its image, that revision's anchors and every field's text.
struct LoadedRom {
    RomImage image;
    const AnchorSet* anchors;
    FieldStore fields;

    [[nodiscard]] RomRevision revision() const noexcept { return anchors->revision; }
};

// Opens, sizes and reads the file whole; it is closed again before this returns. Fails with
// CantReadFile, RomFileEmpty, RomTooLarge or CantAllocate.
[[nodiscard]] Outcome<RomImage> readRom(FileService& files, const std::string& path);

// The anchors of the image's revision. Fails with RomFileEmpty, RomTooLarge, UnknownRom or
// RomTruncated.
[[nodiscard]] Outcome<const AnchorSet*> recogniseImage(const RomImage& image);

// recogniseImage, then every field read from the image.
[[nodiscard]] Outcome<LoadedRom> loadImage(RomImage image);

// readRom, then loadImage.
[[nodiscard]] Outcome<LoadedRom> loadRom(FileService& files, const std::string& path);

// The "view" action: choose a file, read it whole, recognise its revision and fill every field.
void viewRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files);

// The same for a file chosen already, as a dropped file or the path given at start-up name it.
void viewRomAt(FlowHost& host, FieldStore& store, RomState& state, FileService& files,
               const std::string& path);

} // namespace vexilon
