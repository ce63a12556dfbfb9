#include "core/mods/stats_patch.h"

#include "core/mods/stats_bytes.h"
#include "core/patch/patch_kind.h"
#include "core/rom/rom_revision.h"
#include "tests/mods/mod_roms.h"
#include "tests/patch/patch_appliers.h"

#include <gtest/gtest.h>

namespace vexilon {
namespace {

using testing::Bytes;

// The target as other patching tools would make it of the source, checked by the core's own
// reader as well.
Bytes appliedApart(PatchKind kind, const Bytes& source, const Outcome<Bytes>& made) {
    if (!made) {
        ADD_FAILURE() << textOf(made.error());
        return {};
    }
    const Bytes& patch = *made;
    const AppliedPatch ours = applyPatch(source, patch);
    EXPECT_TRUE(ours.has_value()) << ours.error().text;
    Bytes target = source;
    if (kind == PatchKind::Ips) {
        (void)testing::applyIps(patch, target);
    } else {
        target = testing::applyBps(patch, source);
    }
    EXPECT_EQ(ours.value(), target);
    return target;
}

void expectSameFields(const Bytes& a, const AnchorSet& anchorsOfA, const Bytes& b,
                      const AnchorSet& anchorsOfB) {
    const FieldStore fieldsOfA = testing::decodeAll(a, anchorsOfA);
    const FieldStore fieldsOfB = testing::decodeAll(b, anchorsOfB);
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        EXPECT_EQ(fieldsOfA.text(id), fieldsOfB.text(id)) << "field " << id;
    }
}

void expectOnlyStatsChanged(const Bytes& before, const Bytes& after, const AnchorSet& anchors) {
    ASSERT_EQ(after.size(), before.size());
    for (const std::size_t offset : testing::offsetsOutsideStats(before, anchors)) {
        ASSERT_EQ(after[offset], before[offset]) << "offset " << offset;
    }
}

struct RomPair {
    const char* name;
    RomRevision revisionOfA;
    RomRevision revisionOfB;
    // A ROM straight from the scramble holds values beyond their bounds and gaps not zeroed.
    bool bWrittenByPatchRom;
};

void PrintTo(const RomPair& pair, std::ostream* os) {
    *os << pair.name;
}

using Case = std::tuple<RomPair, PatchKind>;

class StatsPatchTest : public ::testing::TestWithParam<Case> {};

// B's bytes outside the stats differ too (its size included), and none of them comes over.
TEST_P(StatsPatchTest, GivesAOfBsStatsAndLeavesEveryOtherByteOfA) {
    const auto [pair, kind] = GetParam();
    const AnchorSet& anchorsOfA = *anchorSetFor(pair.revisionOfA);
    const AnchorSet& anchorsOfB = *anchorSetFor(pair.revisionOfB);
    const Bytes a = testing::canonicalRom(pair.revisionOfA, 5);
    Bytes b = pair.bWrittenByPatchRom ? testing::canonicalRom(pair.revisionOfB, 6)
                                      : testing::scrambledRomBytes(pair.revisionOfB, 6);
    b.resize(b.size() + 100, 0xEE);

    const Bytes applied =
        appliedApart(kind, a, makeStatsPatch(kind, testing::loaded(a), testing::loaded(b)));
    expectSameFields(applied, anchorsOfA, b, anchorsOfB);
    expectOnlyStatsChanged(a, applied, anchorsOfA);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, StatsPatchTest,
    ::testing::Combine(::testing::Values(RomPair{"OneRevision", RomRevision::RevisionA,
                                                 RomRevision::RevisionA, false},
                                         RomPair{"OneRevisionB", RomRevision::RevisionB,
                                                 RomRevision::RevisionB, false},
                                         RomPair{"TwoRevisions", RomRevision::RevisionA,
                                                 RomRevision::RevisionB, true}),
                       ::testing::Values(PatchKind::Ips, PatchKind::Bps)),
    [](const ::testing::TestParamInfo<Case>& test) {
        return std::string(std::get<0>(test.param).name) +
               (std::get<1>(test.param) == PatchKind::Ips ? "Ips" : "Bps");
    });

class ModPatchTest : public ::testing::TestWithParam<PatchKind> {};

// Two rounds of "patch rom", the second with a text beyond its bound: the patch against the
// clean ROM holds both rounds, and turns the clean ROM into the file as patched.
TEST_P(ModPatchTest, TurnsTheCleanRomIntoTheRomPatchedInRounds) {
    const PatchKind kind = GetParam();
    const AnchorSet& anchors = *anchorSetFor(RomRevision::RevisionB);
    // As a real ROM may hold them, the clean gaps are not zeroed.
    const Bytes clean = testing::scrambledRomBytes(RomRevision::RevisionB, 7);
    FieldStore store = testing::decodeAll(clean, anchors);
    testing::nudge(store, 58);
    testing::nudge(store, 100);
    const Bytes firstRound = testing::encodeAll(clean, store, anchors);
    testing::nudge(store, 200);
    store.setText(278, "300");
    const Bytes secondRound = testing::encodeAll(firstRound, store, anchors);

    const Bytes applied =
        appliedApart(kind, clean, makeModPatch(kind, testing::loaded(clean), store));
    EXPECT_EQ(applied, secondRound);
    EXPECT_EQ(store.text(278), "300") << "the text stays as typed";
    expectOnlyStatsChanged(clean, applied, anchors);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModPatchTest, ::testing::Values(PatchKind::Ips, PatchKind::Bps));

} // namespace
} // namespace vexilon
