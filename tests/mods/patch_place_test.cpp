#include "core/mods/patch_place.h"

#include "core/mods/patch_fields.h"
#include "core/mods/stats_patch.h"
#include "core/patch/ips_patch.h"
#include "core/patch/patch_kind.h"
#include "tests/mods/mod_roms.h"

#include <gtest/gtest.h>

#include <string>

namespace vexilon {
namespace {

using testing::Bytes;

RomRevision otherThan(RomRevision revision) {
    return revision == RomRevision::RevisionA ? RomRevision::RevisionB : RomRevision::RevisionA;
}

// A ROM of one revision, and a mod made on a clean ROM of the other revision that holds the same
// values: what the mod gives its own revision is what it should give this one, field by field.
struct AcrossCase {
    LoadedRom rom;
    // Of the other revision than rom, so the two can be compared by field but not by offset.
    Bytes modded;
    Bytes patch;
};

// The two ROMs come from different seeds, so their values agree only because withStatsOf writes
// those of rom into the other one. The mod is then made on that result, and its patch holds
// nothing but the nudged fields.
AcrossCase acrossCase(RomRevision romRevision, PatchKind kind) {
    LoadedRom rom = testing::loaded(testing::canonicalRom(romRevision, 7));
    const LoadedRom otherRom = testing::loaded(testing::canonicalRom(otherThan(romRevision), 8));
    const Bytes clean = withStatsOf(otherRom, rom).value();
    FieldStore store = testing::loaded(clean).fields;
    // Every fifth field is changed and the four between are left, so a field that changes without
    // cause shows as well as one that is missed.
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; id += 5) {
        testing::nudge(store, id);
    }
    // The bytes are laid out as the other revision has them, so they need that revision's anchors
    // and not those of rom.
    Bytes modded = testing::encodeAll(clean, store, otherRom.anchors());
    Bytes patch = makePatch(kind, clean, modded).value();
    return {std::move(rom), std::move(modded), std::move(patch)};
}

class AcrossRevisionsTest : public ::testing::TestWithParam<RomRevision> {};

TEST_P(AcrossRevisionsTest, AnIpsOfTheOtherRevisionIsRefusedOrTakenFieldByField) {
    const RomRevision revision = GetParam();
    const AcrossCase c = acrossCase(revision, PatchKind::Ips);
    const std::string madeFor = "made for revision " +
                                std::string(revisionName(otherThan(revision))) +
                                "; the rom is revision " + std::string(revisionName(revision));

    // With no fourth argument the patch is refused: taking it across has to be asked for.
    const Outcome<ModFields> refused = fieldsFromPatch(c.rom, c.patch, "mod.ips");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().fault, Fault::PatchOfOtherRevision);
    EXPECT_EQ(patchFaultText(refused.error(), "mod.ips"), "mod.ips: " + madeFor);
    // The detail is the reason alone; patchFaultText puts the file's name before it, as the check
    // above shows.
    EXPECT_EQ(patchedRom(c.rom, c.patch).error().detail, madeFor);

    const Outcome<ModFields> taken =
        fieldsFromPatch(c.rom, c.patch, "mod.ips", AcrossRevisions::TakeFields);
    ASSERT_TRUE(taken) << textOf(taken.error());
    EXPECT_EQ(taken->bytesOutsideStats, 0u);
    // The entries are laid over the ROM's own fields. Those the mod leaves alone already match, as
    // its clean ROM held the same values, so all fields must now equal the modded ROM's.
    FieldStore fields = c.rom.fields;
    for (const StatsEntry& entry : taken->entries) {
        fields.setText(entry.id, entry.text);
    }
    const LoadedRom modded = testing::loaded(c.modded);
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        EXPECT_EQ(fields.text(id), modded.fields.text(id)) << id;
    }
    // The second way to the same result: the patched ROM keeps its own revision and must hold the
    // same values as the entries gave.
    const Outcome<LoadedRom> patched = patchedRom(c.rom, c.patch, AcrossRevisions::TakeFields);
    ASSERT_TRUE(patched);
    EXPECT_EQ(patched->revision(), revision);
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        EXPECT_EQ(patched->fields.text(id), modded.fields.text(id)) << id;
    }
}

// A BPS patch is read against its source alone: taken across or not, it needs that ROM.
TEST_P(AcrossRevisionsTest, ABpsOfTheOtherRevisionStaysRefusedAndNamesWhatItNeeds) {
    const AcrossCase c = acrossCase(GetParam(), PatchKind::Bps);
    const Outcome<ModFields> taken =
        fieldsFromPatch(c.rom, c.patch, "mod.bps", AcrossRevisions::TakeFields);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().fault, Fault::PatchNotApplied);
    // The checksums depend on the ROMs, so only the text around them is compared.
    EXPECT_TRUE(taken.error().detail.starts_with("the patch was made for another ROM (CRC32 "))
        << taken.error().detail;
    EXPECT_TRUE(taken.error().detail.ends_with(
        "; a BPS patch applies only to the clean ROM it was made from"))
        << taken.error().detail;
}

// Rewriting the signature makes the other revision of the ROM, whose every field is read from other
// bytes: no stats mod does that, even taken across.
TEST_P(AcrossRevisionsTest, APatchThatRewritesTheSignatureIsRefused) {
    const RomRevision revision = GetParam();
    const LoadedRom rom = testing::loaded(testing::canonicalRom(revision, 9));
    Bytes turned(rom.image().bytes().begin(), rom.image().bytes().end());
    for (const RevisionSignature& signature : kRevisionSignatures) {
        if (signature.revision != revision) {
            for (std::size_t i = 0; i < 4; ++i) {
                // The word is stored lowest byte first: i = 0 writes bits 0 to 7, i = 3 bits 24 to
                // 31.
                turned[signature.offset + i] = static_cast<std::uint8_t>(signature.word >> (8 * i));
            }
        }
    }
    const Bytes patch = makeIpsPatch(rom.image().bytes(), turned).value();
    // Header, record head (three bytes of offset, two of size), data and "EOF". Four signature
    // bytes in one record take 5 + 5 + 4 + 3 = 17, within the 20 allowed, so no stats can have
    // slipped into the patch.
    ASSERT_LE(patch.size(), 5u + 5u + 7u + 3u) << "a record of the signature alone";
    const std::string turns = "turns revision " + std::string(revisionName(revision)) +
                              " into revision " + std::string(revisionName(otherThan(revision))) +
                              ", which no stats mod does";
    // Taking fields across does not lift this refusal, so both settings must give the same fault
    // and text.
    for (const AcrossRevisions across : {AcrossRevisions::Refuse, AcrossRevisions::TakeFields}) {
        const Outcome<ModFields> fields = fieldsFromPatch(rom, patch, "sig.ips", across);
        ASSERT_FALSE(fields);
        EXPECT_EQ(fields.error().fault, Fault::PatchTurnsRevision);
        EXPECT_EQ(patchFaultText(fields.error(), "sig.ips"), "sig.ips: " + turns);
        EXPECT_EQ(patchedRom(rom, patch, across).error().fault, Fault::PatchTurnsRevision);
    }
}

INSTANTIATE_TEST_SUITE_P(Revisions, AcrossRevisionsTest,
                         ::testing::Values(RomRevision::RevisionA, RomRevision::RevisionB),
                         [](const auto& test) { return std::string(revisionName(test.param)); });

// A ROM of revision B that holds revision A's values: its fields read back as the ROM's.
TEST(StandIn, HoldsTheRomsValuesInTheOtherRevision) {
    const LoadedRom rom = testing::loaded(testing::canonicalRom(RomRevision::RevisionA, 10));
    const Outcome<LoadedRom> standIn = standInOf(rom, RomRevision::RevisionB);
    ASSERT_TRUE(standIn) << textOf(standIn.error());
    EXPECT_EQ(standIn->revision(), RomRevision::RevisionB);
    // Compares the texts of all fields at once; the bytes could not be compared, as each revision
    // keeps them elsewhere.
    EXPECT_EQ(standIn->fields.texts(), rom.fields.texts());
}

} // namespace
} // namespace vexilon
