/*
 * Runs the tool's commands through runTool on ROM files written to a temporary folder and checks
 * exit code, standard output and standard error, much of it as exact text. Values expected from a
 * scrambled ROM come from viewDirectly, which gives a FieldStore for the same file, so the tests
 * need not spell them out. Output laid out in columns goes through linesOf and rowAfter, which
 * reduce it to words that can be compared with textsOf. One test calls runCli itself, because it
 * needs an output stream that fails.
 */
#include "tests/cli/cli_harness.h"
#include "tests/support/held_lock.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <streambuf>

namespace vexilon {
namespace {

using testing::RomFixture;
using testing::runTool;
using testing::scrambledRom;
using testing::TempDir;

// Exit code 0 stands for no difference and 1 for some. Fields are compared by value, so a revision
// B ROM holding a.nes's values counts as equal to it.
TEST(DiffTest, ListsEveryDifferingFieldAcrossRevisionsAndExitsAsDiffDoes) {
    TempDir dir;
    const std::string a = (dir / "a.nes").string();
    const std::string edited = (dir / "edited.nes").string();
    RomFixture fixture = scrambledRom(RomRevision::RevisionA);
    fixture.writeTo(a);
    // a.nes is already on disk, so these edits reach edited.nes alone. 0x81 is shown as 129, while
    // the armor byte 0x42 is shown as 42, its hex digits read as decimal ones.
    fixture.setAt(Anchor::weaponDamage, 0, {0x81}).setAt(Anchor::armorDamage, 0, {0x42});
    fixture.writeTo(edited);
    const FieldStore loaded = testing::viewDirectly(a);

    // A revision B ROM given every value of a.nes by the tool itself, and one that differs.
    const std::string b = (dir / "b.nes").string();
    const std::string bEdited = (dir / "b-edited.nes").string();
    const std::string stats = (dir / "a.json").string();
    scrambledRom(RomRevision::RevisionB, 7).writeTo(b);
    ASSERT_EQ(runTool({"export", a, "-o", stats}).code, 0);
    ASSERT_EQ(runTool({"apply", b, stats}).code, 0);
    // The export has been applied by now, so its file is reused for a document that sets field 280
    // alone.
    testing::writeText(stats, R"({"fields": [{"id": 280, "value": 201}]})");
    // -o leaves b.nes as it is; the case that expects no difference between a.nes and b.nes
    // depends on that.
    ASSERT_EQ(runTool({"apply", b, stats, "-o", bEdited}).code, 0);

    struct Case {
        std::string a;
        std::string b;
        int code;
        std::string out;
    };
    // The first file's value stands left of the arrow. The last row puts the edited ROM first,
    // hence 201 on the left and a.nes's own value on the right.
    const Case cases[] = {
        {a, a, 0, ""},
        {a, edited, 1,
         "58 Weapon damage / normal / L1: 128 -> 129\n148 Armor damage / missions 1-5 / L1: " +
             loaded.text(148) + " -> 42\n"},
        {a, b, 0, ""},
        {bEdited, a, 1, "280 special tick speed: 201 -> " + loaded.text(280) + "\n"},
    };
    for (const Case& c : cases) {
        const auto run = runTool({"diff", c.a, c.b});
        EXPECT_EQ(run.code, c.code) << c.b;
        EXPECT_EQ(run.out, c.out) << c.b;
        EXPECT_EQ(run.err, "");
    }
    // The system's reason follows the flow's text where the system gave one, and a last line
    // names the file, since the flow's text does not say which of the two it is about; a file that
    // cannot be read at all, a missing patch among them, is named with its reason alone, since it
    // is not that it does not load.
    const std::string missing = (dir / "missing.nes").string();
    const std::string missingPatch = (dir / "missing.ips").string();
    const std::string junk = (dir / "mod.ips").string();
    // 22 bytes, the size the expected message quotes, and neither patch signature at the start.
    testing::writeText(junk, "<html>not found</html>");
    const std::string patch = (dir / "tiny.ips").string();
    // An IPS patch without records: the five bytes PATCH and the three bytes EOF, 8 in all. It is
    // recognised as a patch, so in first place it gets the message about order and not the one for
    // junk.
    testing::writeText(patch, "PATCHEOF");
    const struct {
        std::string a;
        std::string b;
        std::string err;
    } troubles[] = {
        {a, missing,
         "vexilon-stats: " + missing + ": cant read file (No such file or directory)\n"},
        {missing, a,
         "vexilon-stats: " + missing + ": cant read file (No such file or directory)\n"},
        {a, missingPatch,
         "vexilon-stats: " + missingPatch + ": cant read file (No such file or directory)\n"},
        {a, "", "vexilon-stats: Cant read file\n"},
        {a, junk,
         "vexilon-stats: " + junk + ": Unknown ROM (too small for either revision, 22 bytes)\n" +
             "vexilon-stats: " + junk +
             ": neither a ROM that loads nor an IPS (\"PATCH\") or BPS (\"BPS1\") patch\n"},
        {junk, a,
         "vexilon-stats: " + junk + ": Unknown ROM (too small for either revision, 22 bytes)\n" +
             "vexilon-stats: " + junk + ": the first ROM does not load\n"},
        {patch, a,
         "vexilon-stats: " + patch + ": Unknown ROM (too small for either revision, 8 bytes)\n" +
             "vexilon-stats: " + patch +
             ": a patch, which goes second, after the ROM it patches\n"},
    };
    // 2 keeps trouble apart from 1, which would say that the files differ.
    for (const auto& t : troubles) {
        const auto trouble = runTool({"diff", t.a, t.b});
        EXPECT_EQ(trouble.code, 2) << t.a << ' ' << t.b;
        EXPECT_EQ(trouble.out, "") << t.a << ' ' << t.b;
        EXPECT_EQ(trouble.err, t.err);
    }
}

// A line end at the end of the text adds no empty line, but an empty line in between is kept.
// Empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A run of spaces counts as one separator, so comparisons do not depend on how the columns are
// padded.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The words of the line that begins with the label, after the label.
std::vector<std::string> rowAfter(const std::vector<std::string>& lines, const std::string& label) {
    // The label has to stand at the very start of the line, and the first match wins. Its colon
    // tells similar rows apart: "lightning:" does not match "lightning energy use:".
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.starts_with(label);
    });
    // Without such a line the result is empty, which fails the caller's comparison instead of
    // dereferencing the end. Cutting by the label's length lets a label hold spaces, as "hit 3 :"
    // does.
    return found == lines.end() ? std::vector<std::string>{} : wordsOf(found->substr(label.size()));
}

// Keeps the order of the ids, so a caller lists them as the columns stand, not by number.
std::vector<std::string> textsOf(const FieldStore& store, std::initializer_list<FieldId> ids) {
    std::vector<std::string> texts;
    for (const FieldId id : ids) {
        texts.push_back(store.text(id));
    }
    return texts;
}

// The second file is read once, whether it turns out a ROM or a patch, and still as a reader of a
// ROM reads: a patch in progress on it makes diff fail instead of comparing a half-patched ROM,
// and says who has it.
TEST(DiffTest, ASecondRomThatAPatchHoldsIsTroubleWithTheReason) {
    TempDir dir;
    const std::string a = (dir / "a.nes").string();
    const std::string b = (dir / "b.nes").string();
    scrambledRom(RomRevision::RevisionA).writeTo(a);
    scrambledRom(RomRevision::RevisionA, 3).writeTo(b);
    // Without the lock the two files can be read and differ, so the 2 expected below comes from
    // the lock.
    ASSERT_EQ(runTool({"diff", a, b}).code, 1);
    // Held until the end of the test. An exclusive lock shuts out a reader's shared lock as well.
    const testing::HeldLock writer(b, LOCK_EX);
    const auto run = runTool({"diff", a, b});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "vexilon-stats: " + b + ": cant read file (another program is using b.nes)\n");
}

class ShowTest : public ::testing::TestWithParam<RomRevision> {};

TEST_P(ShowTest, GivesRevisionSizeChecksumAndEveryValueWhereTheWindowHasIt) {
    TempDir dir;
    const std::string rom = (dir / "game.nes").string();
    const RomFixture fixture = scrambledRom(GetParam());
    fixture.writeTo(rom);
    const FieldStore loaded = testing::viewDirectly(rom);

    const auto run = runTool({"show", rom});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GT(lines.size(), 3u);
    // Eight hex digits and the terminating zero.
    char crc[9];
    // Pads with zeros: a checksum of 0x1A2B would print as 00001A2B. The l matches the unsigned
    // long that zlib's crc32 returns.
    std::snprintf(crc, sizeof crc, "%08lX",
                  crc32(0, fixture.bytes().data(), static_cast<uInt>(fixture.bytes().size())));
    EXPECT_EQ(lines[0], "revision: " + std::string(revisionName(GetParam())));
    EXPECT_EQ(lines[1], "size:     " + std::to_string(fixture.bytes().size()) + " bytes");
    EXPECT_EQ(lines[2], "CRC32:    " + std::string(crc));

    // Weapon rows carry the fire-limit grid beside them for the first eleven rows only.
    EXPECT_EQ(rowAfter(lines, "normal:"), textsOf(loaded, {58, 59, 60, 61, 62, 63, 238, 249, 260}));
    // The eleventh row, the last with the grid. Row n, counted from 0, holds six fields from 58 +
    // 6n and the grid fields 238 + n, 249 + n and 260 + n; n = 10 gives 118 to 123, 248, 259 and
    // 270.
    EXPECT_EQ(rowAfter(lines, "cat laser (dual):"),
              textsOf(loaded, {118, 119, 120, 121, 122, 123, 248, 259, 270}));
    // Here n = 13, as 58 + 78 = 136. That is past the grid, so the row ends after its six values.
    EXPECT_EQ(rowAfter(lines, "lightning:"), textsOf(loaded, {136, 137, 138, 139, 140, 141}));
    EXPECT_EQ(rowAfter(lines, "heavy dmg 17-24:"), textsOf(loaded, {202, 203, 204, 205, 206, 207}));
    EXPECT_EQ(rowAfter(lines, "hit 3 :"), textsOf(loaded, {232, 233, 234, 235, 236, 237}));
    EXPECT_EQ(rowAfter(lines, "lightning energy use:"), textsOf(loaded, {278}));
    // The line under the enemy titles, in the window's order: 273 stands last.
    const auto titles = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("en. pow") != std::string::npos;
    });
    // Has to stop the test, as the iterator is dereferenced next.
    ASSERT_NE(titles, lines.end());
    // Splitting at spaces breaks "en. pow", "en. pig" and "en. cow" in two, so seven titles and
    // the two-word label come out as twelve words.
    EXPECT_EQ(wordsOf(*titles),
              (std::vector<std::string>{"Enemy", "stats:", "en.", "pow", "en.", "pig", "en.", "cow",
                                        "en.tank", "time.barrel", "time.alpha", "en.ex.tick"}));
    EXPECT_EQ(wordsOf(*(titles + 1)), textsOf(loaded, {271, 272, 274, 275, 276, 277, 273}));
}

// The bare revision A fixture, measured with sha1sum and crc32 in the shell.
TEST(ShowIdentity, GivesTheSha1AndTheDigestsWithoutTheHeader) {
    TempDir dir;
    const std::string rom = (dir / "game.nes").string();
    RomFixture(RomRevision::RevisionA).writeTo(rom);
    const auto run = runTool({"show", rom});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[1], "size:     125807 bytes");
    EXPECT_EQ(lines[2], "CRC32:    505FDCD5");
    EXPECT_EQ(lines[3], "SHA-1:    eb3a530a6fa5604c3657934d207c27572b959abd");
    // The two sizes differ by the 16 bytes of an iNES header: 125807 - 16 = 125791.
    EXPECT_EQ(lines[4], "without header: 125791 bytes, CRC32 38F62E14, SHA-1 "
                        "0ae61b394f0a41b0f4ccba0bcff8fa2eef8819c0");
}

TEST_P(ShowTest, FitsAHundredColumnsWithTheWidestValues) {
    TempDir dir;
    const std::string rom = (dir / "game.nes").string();
    RomFixture(GetParam(), 0, 0xFF).writeTo(rom);
    const auto run = runTool({"show", rom});
    ASSERT_EQ(run.code, 0) << run.err;
    // Shows that the 0xFF fill reached the display; otherwise the width check could pass on short
    // values.
    EXPECT_NE(run.out.find("25665"), std::string::npos) << "the widest digit triple";
    for (const std::string& line : linesOf(run.out)) {
        EXPECT_LE(line.size(), 100u) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Revisions, ShowTest,
                         ::testing::Values(RomRevision::RevisionA, RomRevision::RevisionB),
                         [](const auto& test) {
                             // GoogleTest needs these names to be unique and free of spaces and
                             // punctuation.
                             return std::string("Revision") + std::string(revisionName(test.param));
                         });

TEST(ToolTest, HelpAndVersionGoToStandardOutput) {
    struct Case {
        std::vector<std::string> args;
        std::string shown;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: vexilon-stats [OPTIONS] SUBCOMMAND"},
        {{"show", "--help"}, "Usage: vexilon-stats show [OPTIONS] ROM"},
        {{"export", "--help"}, "--format"},
        {{"apply", "--help"}, "--dry-run"},
        {{"diff", "--help"}, "Usage: vexilon-stats diff [OPTIONS] ROM_A ROM_B"},
        {{"--version"}, "vexilon-stats "},
    };
    for (const Case& c : cases) {
        const auto run = runTool(c.args);
        EXPECT_EQ(run.code, 0) << c.shown;
        EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
        for (const std::string& line : linesOf(run.out)) {
            EXPECT_LE(line.size(), 100u) << line;
        }
    }
}

// Takes nothing, as a full disk or a closed pipe behind standard output does.
class FullStreamBuffer final : public std::streambuf {
protected:
    // The class sets up no buffer, so the first character written already lands here, and the eof
    // makes the ostream set its bad bit.
    int_type overflow(int_type /*c*/) override { return traits_type::eof(); }
};

// What a command prints as its result is all it gives; when it cannot be written the command
// fails, while one that has nothing to print still succeeds.
TEST(ToolTest, AResultThatCannotBeWrittenIsAFailure) {
    TempDir dir;
    const std::string a = (dir / "a.nes").string();
    const std::string edited = (dir / "edited.nes").string();
    const std::string stats = (dir / "stats.json").string();
    RomFixture fixture = scrambledRom(RomRevision::RevisionA);
    fixture.writeTo(a);
    fixture.setAt(Anchor::weaponDamage, 0, {0x81}).writeTo(edited);
    testing::writeText(stats, R"({"fields": [{"id": 58, "value": 7}]})");
    const std::string cutShort =
        "vexilon-stats: cant write standard output, what it shows is cut short\n";
    // diff fails with 2 where the others fail with 1, because its 1 already means that the files
    // differ. Comparing a.nes with itself prints nothing, so the full stream goes unnoticed.
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"show", a}, 1, cutShort},
        {{"export", a}, 1, cutShort},
        {{"export", a, "--format", "csv"}, 1, cutShort},
        {{"apply", a, stats, "--dry-run"}, 1, cutShort},
        {{"diff", a, edited}, 2, cutShort},
        {{"diff", a, a}, 0, ""},
    };
    const std::unique_ptr<FileService> files = makePlatformFileService();
    for (const auto& c : cases) {
        // New for each case, since a stream with its bad bit set stays failed. The buffer is
        // declared before the stream that points to it, so it outlives it.
        FullStreamBuffer full;
        std::ostream out(&full);
        std::ostringstream err;
        const CliContext context{out, err, *files};
        EXPECT_EQ(runCli(c.args, context), c.code) << c.args.front();
        EXPECT_EQ(err.str(), c.err) << c.args.front();
    }
    // The fixture was edited after a.nes was written, so the expected bytes are made afresh. The
    // dry run must leave the ROM alone even when its output fails.
    EXPECT_EQ(testing::readFileBytes(a), scrambledRom(RomRevision::RevisionA).bytes());
}

TEST(ToolTest, AUsageErrorExitsWithTwo) {
    const std::vector<std::vector<std::string>> cases{
        {},
        {"frobnicate"},
        {"show"},
        {"show", "a.nes", "b.nes"},
        {"export", "--format", "xml", "a.nes"},
        {"export", "a.nes", "-o", ""},
        {"diff", "a.nes"},
        {"--bogus"},
    };
    for (const auto& args : cases) {
        const auto run = runTool(args);
        EXPECT_EQ(run.code, 2);
        // The wording after the prefix is left open, so a rephrased usage message does not fail
        // the test.
        EXPECT_TRUE(run.err.starts_with("vexilon-stats: ")) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
} // namespace vexilon
