/*
 * Checks apply with patches among its inputs and diff with --ips or --bps. Each test starts with a
 * clean game.nes in its own temporary folder, while m_fixture keeps the same bytes in memory to
 * compare with afterwards. Expected ROMs come from patchDirectly and input patches from makePatch,
 * without going through the command line under test. Refusals are checked for the files they leave
 * alone as well as for their text.
 */
#include "core/mods/stats_bytes.h"
#include "core/patch/patch_kind.h"
#include "core/tables/field_catalog.h"
#include "tests/cli/cli_harness.h"
#include "tests/patch/patch_appliers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vexilon {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::readFileBytes;
using testing::runTool;
using testing::writeText;

// Two bytes that no stat table holds: one of the iNES header and one of the game's code.
constexpr std::size_t kOutsideBytes[] = {7, 20};

// Supplies the suffix of the parameterised tests' names. Any kind but Ips comes out as Bps, so a
// further kind would need a branch of its own.
const char* kindName(PatchKind kind) {
    return kind == PatchKind::Ips ? "Ips" : "Bps";
}

class ModsTest : public ::testing::Test {
protected:
    // Has to stay the first member: m_rom's initializer calls path(), which reads m_dir, and
    // members are initialized in the order of their declaration.
    testing::TempDir m_dir;
    std::string m_rom = path("game.nes");
    testing::RomFixture m_fixture = testing::scrambledRom(RomRevision::RevisionA);

    void SetUp() override { m_fixture.writeTo(m_rom); }

    [[nodiscard]] std::string path(const std::string& name) const {
        return (m_dir / name).string();
    }
    // The ROM as "patch rom" leaves it after the edits; every other byte as the fixture holds it.
    [[nodiscard]] Bytes patched(const std::map<FieldId, std::string>& edits) const {
        // The edits go on top of what m_rom holds on disk, so this has to be called while that
        // file is still clean.
        return testing::patchDirectly(m_rom, edits);
    }
    // The patch from the fixture to the target, written under the name.
    [[nodiscard]] std::string patchFile(const std::string& name, PatchKind kind,
                                        const Bytes& target) const {
        // EXPECT and not ASSERT below, because ASSERT returns without a value and does not compile
        // in a function that returns a string.
        const MadePatch patch = makePatch(kind, m_fixture.bytes(), target);
        EXPECT_TRUE(patch.has_value());
        testing::writeFileBytes(path(name), patch.value());
        return path(name);
    }
    // Counts the entries directly in the folder, not those in subfolders; compared before and
    // after a run, it shows whether a file was left behind.
    [[nodiscard]] std::size_t fileCount() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(m_dir.path()),
                          std::filesystem::directory_iterator()));
    }
};

Bytes withOutsideBytesChanged(Bytes bytes) {
    // Flipping all eight bits makes the byte differ whatever it held: 0x12 becomes 0xED. The
    // parameter is a copy, so the caller's bytes stay as they were.
    for (const std::size_t offset : kOutsideBytes) {
        bytes[offset] ^= 0xFF;
    }
    return bytes;
}

// The parameter is added here and not in ModsTest, so that the TEST_F tests can use ModsTest
// without one.
class ApplyPatchTest : public ModsTest, public ::testing::WithParamInterface<PatchKind> {};

// The fields a patch changes are set as a stats document's would be, in place, to a new file or
// not at all, listed as diff lists them; the two bytes it changes outside the stats are not.
TEST_P(ApplyPatchTest, SetsTheFieldsDiffListsAndLeavesTheBytesOutsideTheStats) {
    const Bytes expected = patched({{58, "99"}, {150, "12"}, {280, "3"}});
    const std::string mod = patchFile("mod.patch", GetParam(), withOutsideBytesChanged(expected));
    const auto diff = runTool({"diff", m_rom, mod});
    ASSERT_EQ(diff.code, 1) << diff.err;
    const std::string outside = "and 2 bytes outside the stats\n";
    // Has to stop the test, since the next step cuts this ending off by its length. What remains
    // is the list of fields, which apply repeats with its own last line.
    ASSERT_TRUE(diff.out.ends_with(outside)) << diff.out;
    const std::string listed = diff.out.substr(0, diff.out.size() - outside.size()) +
                               "and 2 bytes outside the stats not applied\n";

    const struct {
        std::vector<std::string> options;
        std::string out;
        std::string written; // the file that gets the patched ROM; empty: none
    } modes[] = {
        {{}, "rom patched\n" + listed, m_rom},
        {{"--dry-run"}, listed, ""},
        {{"-o", path("out.nes")}, listed, path("out.nes")},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.options.empty() ? "in place" : mode.options.front());
        // The in-place mode has patched the ROM by the time the next one runs; without a clean
        // copy there would be no changes left to list.
        m_fixture.writeTo(m_rom);
        std::vector<std::string> args{"apply", m_rom, mod};
        args.insert(args.end(), mode.options.begin(), mode.options.end());
        const auto run = runTool(args);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, mode.out);
        EXPECT_EQ(run.err, "");
        if (!mode.written.empty()) {
            EXPECT_EQ(readFileBytes(mode.written), expected);
        }
        if (mode.written != m_rom) {
            EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ApplyPatchTest, ::testing::Values(PatchKind::Ips, PatchKind::Bps),
                         [](const auto& test) { return std::string(kindName(test.param)); });

// Two inputs that agree on field 58 and two that set 61 to different values, in any mix of
// documents and patches.
TEST_F(ModsTest, CombinesInputsFieldByFieldAndStopsAtAConflict) {
    const std::string agreeing = path("a.json");
    // The "$05" is hexadecimal and ends up as 5 in the expected ROM. Field 58 is set to 99 here
    // and in b.ips, which is no conflict.
    writeText(agreeing, R"({"fields": [{"id": 58, "value": 99}, {"id": 60, "value": "$05"}]})");
    const std::string alsoAgreeing = patchFile("b.ips", PatchKind::Ips, patched({{58, "99"}}));
    const std::string first = patchFile("c.bps", PatchKind::Bps, patched({{61, "50"}}));
    const std::string second = path("d.csv");
    writeText(second, "id,value\r\n61,40\r\n280,3\r\n");
    // Names the inputs in the order of the command line: c.bps wants 50 for field 61, d.csv wants
    // 40.
    const std::string conflict = "61 " + fieldLabel(61) + ": " + first + " 50, " + second + " 40\n";

    const auto refused = runTool({"apply", m_rom, agreeing, alsoAgreeing, first, second});
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "vexilon-stats: 1 field is set to different values, nothing was "
                           "written; --prefer-last takes the later input's\n" +
                               conflict);
    EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());

    // Field 61 gets 40, as d.csv comes after c.bps. The refused run left the ROM clean, which
    // patched() relies on.
    const Bytes expected = patched({{58, "99"}, {60, "5"}, {61, "40"}, {280, "3"}});
    const std::size_t files = fileCount();
    // The dry run comes before the real one, while the ROM is still clean, so that its list can
    // serve as the expected output below.
    const auto taken = runTool(
        {"apply", m_rom, agreeing, alsoAgreeing, first, second, "--prefer-last", "--dry-run"});
    EXPECT_EQ(taken.code, 0) << taken.err;
    EXPECT_EQ(taken.err, "overridden: " + conflict);
    EXPECT_EQ(fileCount(), files);
    const auto preferred =
        runTool({"apply", m_rom, agreeing, alsoAgreeing, first, second, "--prefer-last"});
    EXPECT_EQ(preferred.code, 0) << preferred.err;
    EXPECT_EQ(preferred.out, "rom patched\n" + taken.out);
    EXPECT_EQ(readFileBytes(m_rom), expected);
}

TEST_F(ModsTest, RefusesAPatchThatDoesNotApplyBeforeWritingAnything) {
    Bytes other = m_fixture.bytes();
    // One flipped bit is enough: a BPS patch carries the checksum of its source, and the fixture's
    // no longer matches.
    other[20] ^= 1;
    const MadePatch forOther = makePatch(PatchKind::Bps, other, m_fixture.bytes());
    const std::string mod = path("other.bps");
    testing::writeFileBytes(mod, forOther.value());
    // Taken from applyPatch itself, so the test checks that the tool passes the reason on, not how
    // it is worded.
    const std::string reason = applyPatch(m_fixture.bytes(), forOther.value()).error().text;

    const auto run = runTool({"apply", m_rom, mod, "--ips", path("out.ips")});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "vexilon-stats: " + mod + ": " + reason +
                           "; a BPS patch applies only to the clean ROM it was made from\n");
    EXPECT_FALSE(std::filesystem::exists(path("out.ips")));
    EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
}

class DiffPatchTest : public ModsTest, public ::testing::WithParamInterface<PatchKind> {};

// ROM_B's stats differ, and so do two bytes outside them and its size: the patch brings over the
// stats only.
TEST_P(DiffPatchTest, WritesThePatchThatGivesRomAOfRomBsStatsOnly) {
    const PatchKind kind = GetParam();
    const std::string modded = path("modded.nes");
    Bytes moddedBytes = withOutsideBytesChanged(patched({{58, "99"}, {200, "7"}, {278, "42"}}));
    // Makes ROM_B three bytes longer than ROM_A; the size check below shows that the patch does
    // not carry them over.
    moddedBytes.insert(moddedBytes.end(), {1, 2, 3});
    testing::writeFileBytes(modded, moddedBytes);
    const std::string output = path(kind == PatchKind::Ips ? "mod.ips" : "mod.bps");

    const auto run =
        runTool({"diff", m_rom, modded, kind == PatchKind::Ips ? "--ips" : "--bps", output});
    EXPECT_EQ(run.code, 1) << run.err;
    // Asking for a patch must not change what diff lists.
    EXPECT_EQ(run.out, runTool({"diff", m_rom, modded}).out);
    EXPECT_EQ(run.err, "");

    const Bytes patch = readFileBytes(output);
    Bytes applied = m_fixture.bytes();
    // The tests' own appliers read the patch first, and applyPatch has to agree with them, so an
    // error shared by the tool's writer and reader would show. applyIps changes the bytes it is
    // given, while applyBps returns new ones.
    if (kind == PatchKind::Ips) {
        (void)testing::applyIps(patch, applied);
    } else {
        applied = testing::applyBps(patch, m_fixture.bytes());
    }
    EXPECT_EQ(applyPatch(m_fixture.bytes(), patch).value(), applied);
    const std::vector<bool> stats = statsBytesOf(m_fixture.anchors());
    ASSERT_EQ(applied.size(), m_fixture.bytes().size());
    for (std::size_t offset = 0; offset < applied.size(); ++offset) {
        // The map of stats bytes may end before the file does; offsets past its end count as
        // outside the stats.
        if (offset >= stats.size() || !stats[offset]) {
            ASSERT_EQ(applied[offset], m_fixture.bytes()[offset]) << "offset " << offset;
        }
    }
    const std::string result = path("result.nes");
    testing::writeFileBytes(result, applied);
    // Two ROMs are compared by their fields, so the changed bytes outside the stats and the longer
    // tail do not appear here.
    EXPECT_EQ(runTool({"diff", result, modded}).out, "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DiffPatchTest, ::testing::Values(PatchKind::Ips, PatchKind::Bps),
                         [](const auto& test) { return std::string(kindName(test.param)); });

TEST_F(ModsTest, DiffWritesNoPatchOfAPatchNorOverEitherFile) {
    const std::string mod = patchFile("mod.ips", PatchKind::Ips, patched({{58, "99"}}));
    const std::string other = path("other.nes");
    m_fixture.writeTo(other);
    // The first case must not create out.bps, the second must not overwrite other.nes; the loop
    // checks both after each run.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"diff", m_rom, mod, "--bps", path("out.bps")},
         mod + ": a patch already; --ips and --bps make one from two ROMs"},
        {{"diff", m_rom, other, "--ips", other},
         other + ": is ROM_A or ROM_B itself, which diff does not overwrite"},
    };
    for (const auto& c : cases) {
        const auto run = runTool(c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "vexilon-stats: " + c.error + "\n");
        EXPECT_FALSE(std::filesystem::exists(path("out.bps")));
        EXPECT_EQ(readFileBytes(other), m_fixture.bytes());
    }
}

} // namespace
} // namespace vexilon
