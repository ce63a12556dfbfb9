/*
 * Checks how the tool treats an IPS patch made on one ROM revision when the given ROM is of the
 * other. SetUp builds the ROM, a stats mod of the other revision and a patch that only swaps the
 * signature; the tests then run the tool on them. The mod must be refused unless
 * --across-revisions is given, in which case its fields are carried over by id, and the signature
 * patch must be refused either way. Refusals exit with 2, print only to stderr and leave the ROM
 * as it was.
 */
#include "core/mods/stats_patch.h"
#include "core/patch/ips_patch.h"
#include "core/patch/patch_kind.h"
#include "tests/cli/cli_harness.h"
#include "tests/mods/mod_roms.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexilon {
namespace {

using testing::Bytes;
using testing::readFileBytes;
using testing::runTool;

// game.nes of revision B; modA.ips made on a clean ROM of revision A that holds game.nes's values,
// so that what it gives revision A is what it should give game.nes; sig.ips, the signature of
// revision A alone.
class RevisionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_rom = testing::canonicalRom(RomRevision::RevisionB, 21);
        testing::writeFileBytes(path("game.nes"), m_rom);
        const LoadedRom romB = testing::loaded(m_rom);
        // The revision A ROM starts with other values (seed 22) and takes over those of game.nes,
        // so the fields nudged below are the only ones in which the mod and game.nes differ.
        const Bytes cleanA =
            withStatsOf(testing::loaded(testing::canonicalRom(RomRevision::RevisionA, 22)), romB)
                .value();
        FieldStore store = testing::loaded(cleanA).fields;
        // Every fourth field is changed, which leaves untouched fields between the changed ones to
        // show that those keep their values.
        for (FieldId id = kFirstFieldId; id <= kLastFieldId; id += 4) {
            testing::nudge(store, id);
        }
        m_moddedA = testing::loaded(testing::encodeAll(cleanA, store, kAnchorsRevisionA));
        testing::writeFileBytes(path("modA.ips"),
                                makeIpsPatch(cleanA, m_moddedA.image().bytes()).value());

        // Starts as a copy of game.nes, so the patch made from the pair can touch no more than the
        // four signature bytes.
        Bytes signed_ = m_rom;
        const RevisionSignature& a = kRevisionSignatures[0];
        for (std::size_t i = 0; i < 4; ++i) {
            // The word is stored lowest byte first: 0x11223344 would be written as 44 33 22 11.
            signed_[a.offset + i] = static_cast<std::uint8_t>(a.word >> (8 * i));
        }
        testing::writeFileBytes(path("sig.ips"), makeIpsPatch(m_rom, signed_).value());
    }

    [[nodiscard]] std::string path(const std::string& name) const {
        return (m_dir / name).string();
    }

    testing::TempDir m_dir;
    Bytes m_rom;
    // Holds a loadable ROM only until SetUp assigns the modded one, before any test body runs.
    LoadedRom m_moddedA = testing::loaded(testing::canonicalRom(RomRevision::RevisionA, 1));
};

TEST_F(RevisionsTest, AnIpsOfTheOtherRevisionIsRefusedWithNothingWritten) {
    const std::string refusal = "vexilon-stats: " + path("modA.ips") +
                                ": made for revision A; the rom is revision B; --across-revisions "
                                "takes its fields by id into the rom's revision\n";
    // The first run has no -o and would patch game.nes in place; the second would create out.nes.
    // The checks after the loop cover both.
    const std::vector<std::vector<std::string>> runs{
        {"apply", path("game.nes"), path("modA.ips")},
        {"apply", path("game.nes"), path("modA.ips"), "-o", path("out.nes")},
        {"diff", path("game.nes"), path("modA.ips")},
        {"show", path("game.nes"), "--patch", path("modA.ips")},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args.front());
        const auto run = runTool(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, refusal);
    }
    EXPECT_EQ(readFileBytes(path("game.nes")), m_rom);
    EXPECT_FALSE(std::filesystem::exists(path("out.nes")));
}

TEST_F(RevisionsTest, AcrossRevisionsTakesEveryFieldTheModGivesItsOwnRevision) {
    const auto run = runTool(
        {"apply", path("game.nes"), path("modA.ips"), "--across-revisions", "-o", path("out.nes")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(readFileBytes(path("game.nes")), m_rom);
    const LoadedRom out = testing::loaded(readFileBytes(path("out.nes")));
    EXPECT_EQ(out.revision(), RomRevision::RevisionB);
    // Goes through all ids, not just the nudged ones: a field the mod leaves alone must still have
    // the value of game.nes, which the modded ROM shares.
    for (FieldId id = kFirstFieldId; id <= kLastFieldId; ++id) {
        EXPECT_EQ(out.fields.text(id), m_moddedA.fields.text(id)) << id;
    }
    // Listed as diff lists them: one line a field the mod changes.
    const auto diff = runTool({"diff", path("game.nes"), path("modA.ips"), "--across-revisions"});
    EXPECT_EQ(diff.code, 1) << diff.err;
    EXPECT_EQ(run.out, diff.out);
    // Rounds up, since the steps of four begin at the first id: 10 fields would give changes at
    // positions 0, 4 and 8, and (10 + 3) / 4 is 3.
    EXPECT_EQ(std::count(diff.out.begin(), diff.out.end(), '\n'), (kFieldCount + 3) / 4);
}

// The patched ROM would carry revision A's signature over revision B's contents, so
// --across-revisions must not let it through either.
TEST_F(RevisionsTest, APatchOfTheSignatureAloneIsRefusedAsAStatsMod) {
    const std::string refusal = "vexilon-stats: " + path("sig.ips") +
                                ": turns revision B into revision A, which no stats mod does\n";
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"apply", path("game.nes"), path("sig.ips")},
             {"apply", path("game.nes"), path("sig.ips"), "--across-revisions"},
             {"diff", path("game.nes"), path("sig.ips")},
             {"export", path("game.nes"), "--patch", path("sig.ips")},
         }) {
        // The last argument tells the two apply runs apart: the patch's path in one, the option in
        // the other.
        SCOPED_TRACE(args.back());
        const auto run = runTool(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, refusal);
    }
    EXPECT_EQ(readFileBytes(path("game.nes")), m_rom);
}

} // namespace
} // namespace vexilon
