/*
 * Runs the command-line tool on ROMs in temporary folders and checks what diff, show and export
 * make of a patch given in place of a second ROM or through --patch. One fixture lets the tool
 * write its own patch with apply, for both revisions and both patch kinds. The other mostly takes
 * patches built by hand, so that a test chooses exactly which offsets change. Exit code, stdout
 * and stderr are compared with exact text. For diff the expected codes are 0 when no field
 * differs, 1 when one does and 2 when the patch cannot be used.
 */
#include "core/patch/crc32.h"
#include "core/rom/rom_revision.h"
#include "tests/cli/cli_harness.h"
#include "tests/patch/patch_appliers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

namespace vexilon {
namespace {

using testing::readFileBytes;
using testing::runTool;
using testing::scrambledRom;
using testing::TempDir;
using testing::writeText;
using Bytes = std::vector<std::uint8_t>;

// Field 58 goes to 129, one above the 128 that the diff test expects the fixture's ROM to hold, so
// the edit shows up as a change.
constexpr const char* kEdits =
    R"({"fields": [{"id": 58, "value": 129}, {"id": 280, "value": 201}]})";

// Lets the expected BPS refusal be built from the ROMs' own bytes, so it stays right if the
// fixture's contents change.
std::string crcText(const Bytes& bytes) {
    return crc32Text(testing::crcOf(bytes.data(), bytes.size()));
}

// A ROM, and a patch of it made by the tool itself from the edits, of the kind the option names.
class PatchInputTest : public ::testing::TestWithParam<std::tuple<RomRevision, std::string>> {
protected:
    // Must stay declared before the two paths: members are initialized in order of declaration,
    // and both paths are built from it.
    TempDir m_dir;
    std::string m_rom = (m_dir / "game.nes").string();
    std::string m_patch = (m_dir / "mod.patch").string();
    testing::RomFixture m_fixture = scrambledRom(std::get<0>(GetParam()));

    // The ROM has to be on disk before makePatch, as apply reads it from there. A failed assertion
    // here keeps the test body from running on a patch that was not made.
    void SetUp() override {
        m_fixture.writeTo(m_rom);
        ASSERT_EQ(makePatch(kEdits, m_patch), 0);
    }

    // Gives back the tool's exit code, 0 on success. The test parameter is passed as the option
    // itself, so a run reads "apply ROM edits.json --bps OUT". Each call overwrites edits.json.
    int makePatch(const std::string& edits, const std::string& out) const {
        const std::string stats = (m_dir / "edits.json").string();
        writeText(stats, edits);
        return runTool({"apply", m_rom, stats, std::get<1>(GetParam()), out}).code;
    }
};

TEST_P(PatchInputTest, DiffListsTheFieldsThePatchChanges) {
    // The old value of field 280 is taken from the ROM file, while that of field 58 is spelled out
    // as 128 in the expected text.
    const FieldStore loaded = testing::viewDirectly(m_rom);
    const auto run = runTool({"diff", m_rom, m_patch});
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_EQ(run.out, "58 Weapon damage / normal / L1: 128 -> 129\n280 special tick speed: " +
                           loaded.text(280) + " -> 201\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());

    // A patch without an edit still zeroes the gaps and rewrites the lightning code, which are
    // the tables' own bytes: nothing is listed, and nothing counts as outside the stats.
    const std::string unedited = (m_dir / "unedited").string();
    ASSERT_EQ(makePatch(R"({"fields": []})", unedited), 0);
    // Without this check the empty listing below could not be told from one caused by an empty
    // patch file.
    ASSERT_NE(testing::readFileBytes(unedited).size(), 0u);
    const auto same = runTool({"diff", m_rom, unedited});
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "");
}

// The reference is a ROM that apply has really written with the same edits: reading the clean ROM
// through the patch must print the same text as reading that ROM.
TEST_P(PatchInputTest, ShowAndExportGiveTheValuesOfThePatchedRom) {
    const std::string patched = (m_dir / "patched.nes").string();
    const std::string stats = (m_dir / "edits.json").string();
    writeText(stats, kEdits);
    ASSERT_EQ(runTool({"apply", m_rom, stats, "-o", patched}).code, 0);

    const std::vector<std::vector<std::string>> commands{
        {"show"}, {"export"}, {"export", "--format", "csv"}};
    // Taken by value because the command grows into a full argument list. {"export", "--format",
    // "csv"} becomes "export ROM --format csv --patch PATCH", compared with "export PATCHED
    // --format csv".
    for (std::vector<std::string> command : commands) {
        std::vector<std::string> ofPatched = command;
        ofPatched.insert(ofPatched.begin() + 1, patched);
        command.insert(command.begin() + 1, m_rom);
        command.insert(command.end(), {"--patch", m_patch});
        const auto run = runTool(command);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, runTool(ofPatched).out) << command.front();
        EXPECT_EQ(run.err, "");
    }
    // Reading through --patch must leave the ROM file itself alone.
    EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
}

// Two revisions times two options run each TEST_P of the fixture four times.
INSTANTIATE_TEST_SUITE_P(Kinds, PatchInputTest,
                         ::testing::Combine(::testing::Values(RomRevision::RevisionA,
                                                              RomRevision::RevisionB),
                                            ::testing::Values("--ips", "--bps")),
                         [](const auto& test) {
                             // GoogleTest allows no dashes in a parameter name, so the option is
                             // turned into "Ips" or "Bps".
                             return std::string("Revision") +
                                    std::string(revisionName(std::get<0>(test.param))) +
                                    (std::get<1>(test.param) == "--ips" ? "Ips" : "Bps");
                         });

// "PATCH", one record a piece of (offset, bytes), "EOF".
Bytes ipsPatch(const std::vector<std::pair<std::size_t, Bytes>>& records) {
    Bytes patch{'P', 'A', 'T', 'C', 'H'};
    for (const auto& [offset, bytes] : records) {
        // The offset is three bytes, highest first: 0x012345 is written as 01 23 45. The high byte
        // of the length is fixed at 0, so a record must hold 1 to 255 bytes; IPS reads a length of
        // 0 as a run-length record.
        patch.insert(patch.end(),
                     {static_cast<std::uint8_t>(offset >> 16),
                      static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset), 0,
                      static_cast<std::uint8_t>(bytes.size())});
        patch.insert(patch.end(), bytes.begin(), bytes.end());
    }
    patch.insert(patch.end(), {'E', 'O', 'F'});
    return patch;
}

class PatchDiffTest : public ::testing::Test {
protected:
    TempDir m_dir;
    std::string m_rom = (m_dir / "game.nes").string();
    std::string m_patch = (m_dir / "mod.ips").string();
    testing::RomFixture m_fixture = scrambledRom(RomRevision::RevisionA);

    void SetUp() override { m_fixture.writeTo(m_rom); }

    [[nodiscard]] testing::CliRun diffWith(const Bytes& patch) const {
        // Each call replaces the same file, so cases can share one folder, and m_patch holds the
        // latest case's patch after the call.
        testing::writeFileBytes(m_patch, patch);
        return runTool({"diff", m_rom, m_patch});
    }
};

TEST_F(PatchDiffTest, CountsTheBytesChangedOutsideTheStats) {
    const std::size_t weapon = m_fixture.offsetOf(Anchor::weaponDamage);
    // One past the last byte, so a record placed here makes the ROM longer.
    const std::size_t end = m_fixture.bytes().size();
    struct Case {
        const char* name;
        Bytes patch;
        int code;
        std::string out;
    };
    // The exit code follows the fields alone: bytes changed elsewhere are counted in the output
    // but leave it at 0. 0x81 is 129 and gives a field line; 0x80 is the 128 already there, so
    // that patch changes nothing and prints nothing.
    const Case cases[] = {
        {"FieldAndOutside", ipsPatch({{16, {'a', 'b', 'c'}}, {weapon, {0x81}}}), 1,
         "58 Weapon damage / normal / L1: 128 -> 129\nand 3 bytes outside the stats\n"},
        {"OneByteOnly", ipsPatch({{16, {'a'}}}), 0, "and 1 byte outside the stats\n"},
        {"Lengthened", ipsPatch({{end, {1, 2}}}), 0, "and 2 bytes outside the stats\n"},
        {"SameBytes", ipsPatch({{weapon, {0x80}}}), 0, ""},
    };
    for (const Case& c : cases) {
        const auto run = diffWith(c.patch);
        EXPECT_EQ(run.code, c.code) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
    }
}

TEST_F(PatchDiffTest, APatchThatDoesNotApplyIsTroubleWithItsReason) {
    // A BPS patch made by the tool for a ROM of the other revision.
    const std::string other = (m_dir / "other.nes").string();
    const std::string otherPatch = (m_dir / "other.bps").string();
    const std::string stats = (m_dir / "edits.json").string();
    scrambledRom(RomRevision::RevisionB).writeTo(other);
    writeText(stats, kEdits);
    ASSERT_EQ(runTool({"apply", other, stats, "--bps", otherPatch}).code, 0);

    // Entry 0 is revision A's signature, the revision of this fixture's ROM. Zeroing its four
    // bytes leaves a ROM that matches neither revision.
    const std::size_t signature = kRevisionSignatures[0].offset;
    const std::string named = "vexilon-stats: " + m_patch + ": ";
    struct Case {
        const char* name;
        Bytes patch;
        std::string err;
    };
    // The BPS bytes are written under the name mod.ips and still have to get the BPS refusal, so
    // the kind must come from the contents and not from the extension. The last case expects two
    // lines: why the ROM does not load, then which patch caused it.
    const Case cases[] = {
        {"NoEof", {'P', 'A', 'T', 'C', 'H'}, named + "the patch ends before its \"EOF\"\n"},
        {"ForAnotherRom", readFileBytes(otherPatch),
         named + "the patch was made for another ROM (CRC32 " + crcText(readFileBytes(other)) +
             " expected, " + crcText(m_fixture.bytes()) +
             " found); a BPS patch applies only to the clean ROM it was made from\n"},
        {"BreaksTheSignature", ipsPatch({{signature, {0, 0, 0, 0}}}),
         "vexilon-stats: Unknown ROM (an iNES header, but neither revision's signature)\n" + named +
             "the patch makes a ROM that does not load\n"},
    };
    for (const Case& c : cases) {
        const auto run = diffWith(c.patch);
        EXPECT_EQ(run.code, 2) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        // These runs read the patch file that diffWith has just written for the case, and must
        // fail with the same text as diff.
        for (const char* command : {"show", "export"}) {
            const auto shown = runTool({command, m_rom, "--patch", m_patch});
            EXPECT_EQ(shown.code, 2) << c.name << ' ' << command;
            EXPECT_EQ(shown.out, "") << c.name << ' ' << command;
            EXPECT_EQ(shown.err, c.err) << c.name << ' ' << command;
        }
    }
    const std::string missing = (m_dir / "missing.ips").string();
    const auto run = runTool({"show", m_rom, "--patch", missing});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err,
              "vexilon-stats: " + missing + ": cant read file (No such file or directory)\n");
    EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
}

} // namespace
} // namespace vexilon
