/*
 * Runs a patch against a loaded ROM in memory and works out which revision the patch belongs to.
 * placePatch is the main path: apply the patch, look at the revision of the resulting bytes, load
 * them, then judge the patch's origin from its kind and records. standInOf goes the other way and
 * builds a ROM of a chosen revision out of this ROM's values. The ROM passed in is never changed,
 * and each failure comes back as a Failure value.
 */
#include "core/mods/patch_place.h"

#include "core/flows/patch_flow.h"
#include "core/mods/stats_bytes.h"
#include "core/patch/bps_patch.h"
#include "core/patch/crc32.h"
#include "core/patch/ips_patch.h"
#include "core/patch/patch_kind.h"
#include "core/patch/patch_result.h"

#include <string>
#include <utility>
#include <vector>

namespace vexilon {
namespace {

// Expects a recognised revision: whatever is not RevisionA, Unrecognised included, gives
// RevisionA.
RomRevision otherRevision(RomRevision revision) {
    return revision == RomRevision::RevisionA ? RomRevision::RevisionB : RomRevision::RevisionA;
}

std::string revisionText(RomRevision revision) {
    return "revision " + std::string(revisionName(revision));
}

// The revision whose stat bytes more of the records' bytes inside the ROM fall on; the ROM's own on
// a tie, as a patch that writes no stats at all is placed.
RomRevision revisionOfIps(const LoadedRom& rom, std::span<const std::uint8_t> patch) {
    const RomRevision other = otherRevision(rom.revision());
    const std::vector<bool> statsOfRom = statsBytesOf(rom.anchors());
    const std::vector<bool> statsOfOther = statsBytesOf(*anchorSetFor(other));
    std::size_t insideRom = 0;
    std::size_t insideOther = 0;
    // Bytes that lengthen the file lie on neither revision's stats in this ROM.
    const std::size_t romSize = rom.image().size();
    // Three bounds end the loop: the map of stat bytes, which stops at the highest one, the ROM's
    // size and the record's end. A record at offset 10 with 4 bytes tests offsets 10 to 13.
    const auto count = [romSize](const std::vector<bool>& stats, IpsSpan span) {
        std::size_t inside = 0;
        for (std::size_t offset = span.offset;
             offset < stats.size() && offset < romSize && offset < span.offset + span.size;
             ++offset) {
            inside += stats[offset] ? std::size_t{1} : std::size_t{0};
        }
        return inside;
    };
    // The patch applied already, so its records are well formed.
    (void)forEachIpsRecord(patch, [&](IpsSpan span) {
        insideRom += count(statsOfRom, span);
        insideOther += count(statsOfOther, span);
    });
    // With 12 bytes on the other revision's stats and 5 on the ROM's own, the patch counts as the
    // other's; with 0 and 0 it stays with the ROM.
    return insideOther > insideRom ? other : rom.revision();
}

// The reader's reason, and for a BPS patch of another source what it needs instead.
Failure notApplied(const LoadedRom& rom, std::span<const std::uint8_t> patch,
                   PatchRefusal refusal) {
    // An IPS patch, or a file too short to hold a BPS footer, has no source CRC and keeps the
    // reader's reason as it stands. So does a BPS patch whose source is this ROM but which fails
    // for another cause.
    const std::optional<std::uint32_t> source = bpsSourceCrc(patch);
    if (source && *source != crc32Of(rom.image().bytes())) {
        refusal.text += "; a BPS patch applies only to the clean ROM it was made from";
    }
    return failed(std::move(refusal)).error();
}

} // namespace

Outcome<PlacedPatch> placePatch(const LoadedRom& rom, std::span<const std::uint8_t> patch) {
    AppliedPatch applied = applyPatch(rom.image().bytes(), patch);
    if (!applied) {
        return Unexpected(notApplied(rom, patch, std::move(applied).error()));
    }
    RomImage image(std::move(*applied));
    // Tested before the load, so that a patch that swaps the signature is reported as such. Bytes
    // with no recognised signature pass on to loadImage, whose answer then decides.
    const RomRevision turnedInto = detectRevision(image);
    if (turnedInto != RomRevision::Unrecognised && turnedInto != rom.revision()) {
        return Unexpected(Failure{Fault::PatchTurnsRevision,
                                  "turns " + revisionText(rom.revision()) + " into " +
                                      revisionText(turnedInto) + ", which no stats mod does"});
    }
    Outcome<LoadedRom> patched = loadImage(std::move(image));
    if (!patched) {
        return Unexpected(std::move(patched).error());
    }
    // A BPS patch that applied has matched this ROM's CRC, so it can only be made for this
    // revision. IPS holds no such check and must be judged by its records, measured on the ROM
    // before the patch.
    const RomRevision madeFor =
        patchKindOf(patch) == PatchKind::Ips ? revisionOfIps(rom, patch) : rom.revision();
    return PlacedPatch{std::move(*patched), madeFor};
}

Outcome<LoadedRom> standInOf(const LoadedRom& rom, RomRevision revision) {
    if (revision == rom.revision()) {
        return rom;
    }
    std::vector<std::uint8_t> bytes(rom.image().bytes().begin(), rom.image().bytes().end());
    // Only ever grows the bytes, with zeros; a ROM that is already long enough keeps its full
    // length.
    if (bytes.size() < revisionExtent(revision)) {
        bytes.resize(revisionExtent(revision));
    }
    for (const RevisionSignature& signature : kRevisionSignatures) {
        if (signature.revision == revision) {
            for (std::size_t i = 0; i < 4; ++i) {
                // The low byte goes first: a word of 0x11223344 is stored as 44 33 22 11.
                bytes[signature.offset + i] = static_cast<std::uint8_t>(signature.word >> (8 * i));
            }
        }
    }
    FieldStore values = rom.fields;
    // The values come from this ROM but the anchors from the revision asked for, so each value
    // lands where that revision keeps it.
    Outcome<std::vector<std::uint8_t>> encoded =
        encodeFields(values, *anchorSetFor(revision), RomImage(std::move(bytes)));
    if (!encoded) {
        return Unexpected(std::move(encoded).error());
    }
    return loadImage(RomImage(std::move(*encoded)));
}

// Both parameters have the same type, so a swapped call still compiles: the patch's revision comes
// first, the ROM's second.
Failure madeForOtherRevision(RomRevision madeFor, RomRevision rom) {
    return Failure{Fault::PatchOfOtherRevision,
                   "made for " + revisionText(madeFor) + "; the rom is " + revisionText(rom)};
}

} // namespace vexilon
