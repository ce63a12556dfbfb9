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

// A ROM of a known revision as its load read it: the state every front end keeps of a loaded ROM
// (its image, that revision's anchors, and the file it was read from with that file's identity
// then, empty for an image read already), and every field's text. A loaded ROM always holds its
// image and its anchors; only a front end's own state, after a later load ran short of memory,
// can be without them.
struct LoadedRom {
    RomState state;
    FieldStore fields;

    [[nodiscard]] const RomImage& image() const { return *state.image; }
    [[nodiscard]] const AnchorSet& anchors() const { return *state.selected; }
    [[nodiscard]] RomRevision revision() const { return state.selected->revision; }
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

// The anchors of the image's revision. Fails with RomFileEmpty, RomTooLarge, UnknownRom, whose
// reason says why the image is of neither revision, or RomTruncated.
[[nodiscard]] Outcome<const AnchorSet*> recogniseImage(const RomImage& image);

// The failure as the window tells it of the ROM file at path: a ROM of neither revision with the
// file's name before the reason, "game.nes: no iNES header".
[[nodiscard]] Failure namingRomFile(Failure failure, const std::string& path);

// recogniseImage, then every field read from the image.
[[nodiscard]] Outcome<LoadedRom> loadImage(RomImage image);

// The load of every front end ("view", the tool's commands, the page): readRom, then loadImage,
// with the file's path and identity.
[[nodiscard]] Outcome<LoadedRom> loadRom(FileService& files, const std::string& path);

// What a view's outcome leaves a front end holding. A ROM that loaded becomes the state, and its
// fields are set in the store in the order every load sets them; after an empty file the store is
// set again from the image held already, if any; a memory shortage releases the held image. Any
// other failure leaves the state and the store as they were. True when the store was set.
bool takeLoad(RomState& state, FieldStore& store, Outcome<LoadedRom> loaded);

// What the user's answer to a ROM that an earlier patch left half rewritten does, before the load
// is tried again: Restore puts the backup back and gives its path, KeepAsItIs leaves the file as it
// is and gives the empty text. Cancel is no answer to carry out: the front end loads nothing.
[[nodiscard]] Outcome<std::string> settleStoppedRewrite(FileService& files, const std::string& path,
                                                        StoppedRewriteChoice choice);

// A ROM loaded from a file that stays open, held alone, until this is dropped, so that a patch
// writes into the very file it was loaded from and reads it no second time.
struct HeldRom {
    std::unique_ptr<HeldFile> file;
    LoadedRom rom;
};

// readRomHeld alone, then loadImage.
[[nodiscard]] Outcome<HeldRom> holdRom(FileService& files, const std::string& path);

} // namespace vexilon
