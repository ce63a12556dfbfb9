/*
 * Checks that a patch made against a clean ROM is read back as the fields it changes, with a count
 * of the changed bytes that belong to no field. One test edits a few fields, encodes them into a
 * modded ROM, makes a patch of the difference and expects fieldsFromPatch to return the same
 * edits, for both revisions and both kinds of patch. The other gives it patches that yield no
 * loadable ROM, and checks the fault and the text of each.
 */
#include "core/mods/patch_fields.h"

#include "core/patch/bps_patch.h"
#include "core/patch/patch_kind.h"
#include "core/rom/rom_revision.h"
#include "tests/mods/mod_roms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vexilon {
namespace {

using testing::Bytes;
using Entries = std::vector<std::pair<FieldId, std::string>>;

// Keeps the order of the entries, so comparing the result with a list checks their order too.
Entries entriesOf(const ModFields& fields) {
    Entries entries;
    for (const StatsEntry& entry : fields.entries) {
        entries.emplace_back(entry.id, entry.text);
    }
    return entries;
}

using Case = std::tuple<RomRevision, PatchKind>;

class PatchFieldsTest : public ::testing::TestWithParam<Case> {};

// The lightning energy use also rewrites its code bytes, which are stats as well; a changed
// header byte and two bytes past the end are not.
TEST_P(PatchFieldsTest, SetsExactlyTheFieldsThePatchChangesAndCountsTheRest) {
    const auto [revision, kind] = GetParam();
    const AnchorSet& anchors = *anchorSetFor(revision);
    const Bytes clean = testing::canonicalRom(revision, 3);
    FieldStore store = testing::decodeAll(clean, anchors);
    Entries expected;
    // The ids ascend, and the expected entries follow them in that order. Each text is taken after
    // the nudge, so it is the new value.
    for (const FieldId id : {58, 150, 278, 280}) {
        testing::nudge(store, id);
        expected.emplace_back(id, store.text(id));
    }
    Bytes modded = testing::encodeAll(clean, store, anchors);
    // Flipping all bits is sure to change the byte. With the two bytes appended below, that makes
    // the 1 + 2 = 3 bytes outside the stats expected at the end.
    modded[7] ^= 0xFF;
    modded.insert(modded.end(), {1, 2});
    const MadePatch patch = makePatch(kind, clean, modded);
    ASSERT_TRUE(patch.has_value());

    const Outcome<ModFields> fields = fieldsFromPatch(testing::loaded(clean), patch.value(), "mod");
    ASSERT_TRUE(fields) << patchFaultText(fields.error(), "mod");
    EXPECT_EQ(fields->name, "mod");
    EXPECT_EQ(entriesOf(*fields), expected);
    EXPECT_EQ(fields->bytesOutsideStats, 3u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PatchFieldsTest,
                         ::testing::Combine(::testing::Values(RomRevision::RevisionA,
                                                              RomRevision::RevisionB),
                                            ::testing::Values(PatchKind::Ips, PatchKind::Bps)),
                         [](const ::testing::TestParamInfo<Case>& test) {
                             return std::string(revisionName(std::get<0>(test.param))) +
                                    (std::get<1>(test.param) == PatchKind::Ips ? "Ips" : "Bps");
                         });

TEST(PatchFields, RefusesAPatchThatDoesNotGiveALoadableRomOfThisOne) {
    const Bytes clean = testing::canonicalRom(RomRevision::RevisionA, 4);
    Bytes other = clean;
    // One flipped bit gives a different source checksum, so the BPS patch made from this ROM does
    // not fit the clean one.
    other[20] ^= 1;
    Bytes unsigned_ = clean;
    // One flipped bit in the signature is enough for the patched ROM to match no revision.
    unsigned_[kRevisionSignatures[0].offset] ^= 1;
    // One byte less at the end already cuts into what a ROM must hold. Its patch below is a BPS,
    // which states the size of its target; the records of an IPS only overwrite or extend.
    const Bytes shortened(clean.begin(), clean.end() - 1);
    const Bytes forOther = makeBpsPatch(other, clean).value();

    const struct {
        const char* name;
        Bytes patch;
        Fault fault;
        std::string error;
    } cases[] = {
        // The reader's own reason, under the patch's name, and what a BPS patch needs.
        {"AnotherRomsBps", forOther, Fault::PatchNotApplied,
         "mod: " + applyBps(clean, forOther).error().text +
             "; a BPS patch applies only to the clean ROM it was made from"},
        {"NoSignature", makePatch(PatchKind::Ips, clean, unsigned_).value(), Fault::UnknownRom,
         "mod: the patch makes a ROM that does not load"},
        {"ShortOfTheTables", makePatch(PatchKind::Bps, clean, shortened).value(),
         Fault::RomTruncated, "mod: the patch makes a ROM that does not load"},
        {"NoPatch", Bytes{'{', '}'}, Fault::PatchNotApplied,
         "mod: neither an IPS patch (\"PATCH\") nor a BPS patch (\"BPS1\")"},
    };
    // A failed ASSERT ends the whole test, so the cases after it do not run; the trace tells which
    // one it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome<ModFields> fields = fieldsFromPatch(testing::loaded(clean), c.patch, "mod");
        ASSERT_FALSE(fields);
        EXPECT_EQ(fields.error().fault, c.fault);
        EXPECT_EQ(patchFaultText(fields.error(), "mod"), c.error);
    }
}

} // namespace
} // namespace vexilon
