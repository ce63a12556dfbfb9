#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"
#include "core/flows/flow_host.h"
#include "core/flows/rom_state.h"
#include "core/rom/anchor_set.h"
#include "core/rom/field_store.h"
#include "core/rom/rom_image.h"

#include <memory>
#include <string>

namespace vexilon {

// A ROM of a known revision: its image, that revision's anchors and every field's text.
struct LoadedRom {
    RomImage image;
    const AnchorSet* anchors;
    FieldStore fields;

    [[nodiscard]] RomRevision revision() const noexcept { return anchors->revision; }
};

// How the ROM file is held while it is read and its patched content is made: alone for a commit
// to it, shared with readers for a patch that goes elsewhere.
enum class RomHold { Exclusive, Shared };

// A ROM file read whole and still open, held as it was asked: the file that a patch writes to
// without opening it by its name again, and its content as read.
struct ReadRom {
    std::unique_ptr<HeldFile> file;
    RomImage image;
};

// Opens, sizes and reads the file whole. Fails with CantReadFile, RomFileEmpty, RomTooLarge or
// CantAllocate; an exclusive hold also with CantOpenRom, for a file that can be read but not held
// alone; and with RewriteStopped for a file that an earlier patch left half rewritten.
[[nodiscard]] Outcome<ReadRom> readRomHeld(FileService& files, const std::string& path,
                                           RomHold hold);

// The same, shared; the file is closed again before this returns.
[[nodiscard]] Outcome<RomImage> readRom(FileService& files, const std::string& path);

// The anchors of the image's revision. Fails with RomFileEmpty, RomTooLarge, UnknownRom, whose
// reason says why the image is of neither revision, or RomTruncated.
[[nodiscard]] Outcome<const AnchorSet*> recogniseImage(const RomImage& image);

// The failure as the window tells it of the ROM file at path: a ROM of neither revision with the
// file's name before the reason, "game.nes: no iNES header".
[[nodiscard]] Failure namingRomFile(Failure failure, const std::string& path);

// recogniseImage, then every field read from the image.
[[nodiscard]] Outcome<LoadedRom> loadImage(RomImage image);

// readRom, then loadImage.
[[nodiscard]] Outcome<LoadedRom> loadRom(FileService& files, const std::string& path);

// A ROM loaded from a file that stays open, held alone, until this is dropped, so that a patch
// writes into the very file it was loaded from and reads it no second time.
struct HeldRom {
    std::unique_ptr<HeldFile> file;
    LoadedRom rom;
};

// readRomHeld alone, then loadImage.
[[nodiscard]] Outcome<HeldRom> holdRom(FileService& files, const std::string& path);

// The "view" action: choose a file, read it whole, recognise its revision and fill every field.
void viewRom(FlowHost& host, FieldStore& store, RomState& state, FileService& files);

// The same for a file chosen already, as a dropped file or the path given at start-up name it.
void viewRomAt(FlowHost& host, FieldStore& store, RomState& state, FileService& files,
               const std::string& path);

} // namespace vexilon
