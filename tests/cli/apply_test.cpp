/*
 * Runs the command line tool inside the test process, mostly its apply command, and checks exit
 * code, both output streams and the bytes left on disk. The fixture writes a prepared ROM into a
 * temporary folder, a test puts a stats document beside it, and runTool gets the arguments with,
 * where a failure is wanted, a file service that misbehaves at a chosen call. Expected bytes come
 * from patchDirectly, which drives the load and patch flows without the command line. Refused
 * input is expected to exit with 2 and a failing ROM or output with 1. Nearly every test ends by
 * comparing the ROM with the bytes the fixture still holds.
 */
#include "core/tables/field_catalog.h"
#include "tests/cli/cli_harness.h"
#include "tests/patch/patch_appliers.h"
#include "tests/support/faulty_file_service.h"
#include "tests/support/forwarding_file_service.h"
#include "tests/support/held_lock.h"
#include "tests/support/temp_dir.h"

#include <sys/file.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>

namespace vexilon {
namespace {

using testing::readFileBytes;
using testing::runTool;
using testing::scrambledRom;
using testing::TempDir;
using testing::writeText;

// Members are initialised in the order they are declared, so m_dir has to stay before m_rom, whose
// path is built from it. GoogleTest makes a new object for each test, so no test sees a ROM or
// stats file that another one left.
class ApplyTest : public ::testing::Test {
protected:
    TempDir m_dir;
    std::string m_rom = (m_dir / "game.nes").string();
    // This copy in memory is never patched, so its bytes() serve as the original in later
    // comparisons. Its table bytes are digits from 0 to 9 and load without being bounded, so a
    // "bounded" line can only come from the stats document. The first weapon damage byte is 0x80,
    // which is why field 58 is reported as 128 before an edit.
    testing::RomFixture m_fixture = scrambledRom(RomRevision::RevisionA);

    void SetUp() override { m_fixture.writeTo(m_rom); }

    // The ending of the name matters: the tool chooses between JSON and CSV by it and refuses
    // other endings. Loops pass the same name again, and each call puts the new text in place of
    // the old.
    [[nodiscard]] std::string stats(const std::string& name, const std::string& text) const {
        const std::string path = (m_dir / name).string();
        writeText(path, text);
        return path;
    }
    // Counts the entries directly in the folder, the ROM and stats files among them, so it is only
    // useful as a difference. Take the first count after the stats file is written, or that file
    // shows up as one the tool made.
    [[nodiscard]] std::size_t fileCount() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(m_dir.path()),
                          std::filesystem::directory_iterator()));
    }
};

// Export, then apply what was exported: the ROM changes only where a patch without an edit
// changes it, and every value stays as it was.
class RoundTripTest : public ApplyTest, public ::testing::WithParamInterface<const char*> {};

// The parameter is both the --format argument and the file's ending, since apply goes by the
// ending when it reads the export back.
TEST_P(RoundTripTest, ApplyingAnExportChangesOnlyWhatAnUneditedPatchChanges) {
    const std::string format = GetParam();
    const std::string exported = (m_dir / ("stats." + format)).string();
    ASSERT_EQ(runTool({"export", m_rom, "--format", format, "-o", exported}).code, 0);
    // patchDirectly works on its own copy and deletes it, so the ROM that apply gets below is
    // still unpatched. An empty edit map does not mean unchanged bytes: a patch also rewrites gap
    // bytes and code, which scrambledRom filled with something else.
    const std::vector<std::uint8_t> unedited = testing::patchDirectly(m_rom, {});
    ASSERT_NE(unedited, m_fixture.bytes()) << "the fixture must show what a patch rewrites";

    const auto run = runTool({"apply", m_rom, exported});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "rom patched\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFileBytes(m_rom), unedited);

    // The ROM's bytes now differ from the fixture's, as the checks above require, yet diff must
    // exit with 0. That shows it compares field values rather than raw bytes.
    const std::string original = (m_dir / "original.nes").string();
    m_fixture.writeTo(original);
    const auto diff = runTool({"diff", original, m_rom});
    EXPECT_EQ(diff.code, 0) << diff.out;
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTripTest, ::testing::Values("json", "csv"));

// A JSON number is its decimal text; a JSON string, and any CSV value, is the text as typed.
TEST_F(ApplyTest, ValuesMeanWhatTheyMeanInTheWindow) {
    // Each row holds the file name, whose ending picks the parser, then the document and the byte
    // expected in the ROM for field 58.
    struct Case {
        const char* stats;
        const char* content;
        std::uint8_t byte;
    };
    // "$" marks hexadecimal, so $1F is 1 * 16 + 15 = 31, and "%" marks binary, so %101 is 4 + 1 =
    // 5. A leading blank is skipped and reading stops at the first character that is no digit, so
    // "12abc" gives 12. The bound pulls -1 up to 0 and 300 down to 255 instead of letting them
    // wrap round in a byte.
    const Case cases[] = {
        {"a.json", R"({"fields": [{"id": 58, "value": 77}]})", 77},
        {"b.json", R"({"fields": [{"id": 58, "value": "$1F"}]})", 0x1F},
        {"c.json", R"({"fields": [{"id": 58, "value": " 12"}]})", 12},
        {"d.json", R"({"fields": [{"id": 58, "value": "12abc"}]})", 12},
        // A plain byte is bounded to 0..255 before it is written.
        {"e.json", R"({"fields": [{"id": 58, "value": -1}]})", 0},
        {"f.json", R"({"fields": [{"id": 58, "value": 300}]})", 255},
        {"g.csv", "id,value\r\n58,$1F\r\n", 0x1F},
        {"h.csv", "id,value\r\n58, 12\r\n", 12},
        {"i.csv", "id,value\r\n58,\"%101\"\r\n", 5},
    };
    const std::size_t offset = m_fixture.offsetOf(Anchor::weaponDamage);
    for (const Case& c : cases) {
        // Writing to another file lets every case start from the same unpatched ROM, which the
        // comparison after the loop confirms.
        const std::string out = (m_dir / "out.nes").string();
        const auto run = runTool({"apply", m_rom, stats(c.stats, c.content), "-o", out});
        ASSERT_EQ(run.code, 0) << c.stats << ": " << run.err;
        EXPECT_EQ(readFileBytes(out).at(offset), c.byte) << c.stats;
    }
    EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
}

TEST_F(ApplyTest, ReportsEveryTextThatABoundRewrites) {
    // The ids are out of order on purpose: the report below comes in order of field id, not of the
    // document. Field 151 gets 99, which is the limit itself, so it is written without a line.
    // Field 196 shows a lower bound, where 50 is raised to 100.
    const std::string file = stats("bound.json", R"({"fields": [{"id": 278, "value": 120},
        {"id": 150, "value": 150}, {"id": 196, "value": "50"}, {"id": 151, "value": 99}]})");
    const auto run = runTool({"apply", m_rom, file});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err,
              "bounded: field 150 (Armor damage / missions 1-5 / L3): \"150\" -> \"99\"\n"
              "bounded: field 196 (Armor damage / heavy dmg 1-16 / L1): \"50\" -> \"100\"\n"
              "bounded: field 278 (lightning energy use): \"120\" -> \"99\"\n");
    const auto bytes = readFileBytes(m_rom);
    // The value 99 is stored as 0x99, its two decimal digits in the two halves of the byte, and
    // not as 0x63. Index 2 is field 150, since the table starts at field 148, and index 3 is field
    // 151, which needed no bound.
    EXPECT_EQ(bytes.at(m_fixture.offsetOf(Anchor::armorDamage, 2)), 0x99);
    EXPECT_EQ(bytes.at(m_fixture.offsetOf(Anchor::armorDamage, 3)), 0x99);
}

// A text that holds no number is written as the digits before its first other character make
// it, 0 for none, and said so; a bound that rewrites it then says so too.
TEST_F(ApplyTest, ReportsEveryTextThatHoldsNoNumber) {
    // Field 62 is the counterexample: " $1F " is a number despite the blanks on both sides, so no
    // line is expected for it. "0x1F" gives 0 because its digits end at the "x".
    const std::string file = stats("words.csv", "id,value\r\n"
                                                "58,0x1F\r\n"
                                                "59,\xEF\xBC\x91\xEF\xBC\x92\r\n" // full-width 12
                                                "60,\xC0\xB1\r\n"                 // overlong "1"
                                                "61,12abc\r\n"
                                                "62, $1F \r\n"
                                                "196,x\r\n");
    const auto run = runTool({"apply", m_rom, file});
    ASSERT_EQ(run.code, 0) << run.err;
    // Field 196 gets two lines: "x" counts as 0, which the lower bound raises to 100, and the
    // first line already shows that final 100. The two bytes of field 60 are not valid UTF-8, so
    // each is printed as the replacement character U+FFFD, while the valid full-width digits of
    // field 59 are printed as typed.
    EXPECT_EQ(run.err,
              "no number: 58 Weapon damage / normal / L1 \"0x1F\" -> 0\n"
              "no number: 59 " +
                  fieldLabel(59) +
                  " \"１２\" -> 0\n"
                  "no number: 60 " +
                  fieldLabel(60) +
                  " \"\xEF\xBF\xBD\xEF\xBF\xBD\" -> 0\n"
                  "no number: 61 " +
                  fieldLabel(61) +
                  " \"12abc\" -> 12\n"
                  "no number: 196 Armor damage / heavy dmg 1-16 / L1 \"x\" -> 100\n"
                  "bounded: field 196 (Armor damage / heavy dmg 1-16 / L1): \"x\" -> \"100\"\n");
    const auto bytes = readFileBytes(m_rom);
    // This byte was 128 before the run, so 0 proves that the text without a number was really
    // written and not skipped.
    EXPECT_EQ(bytes.at(m_fixture.offsetOf(Anchor::weaponDamage)), 0);
}

// Each way of writing elsewhere leaves the ROM alone and yields what an in-place patch would.
class OutputTest : public ApplyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OutputTest, LeavesTheRomAloneAndYieldsThePatchedBytes) {
    const std::string mode = GetParam();
    const std::string file = stats("edit.json", R"({"fields": [{"id": 58, "value": 129},
        {"id": 148, "value": 150}, {"id": 208, "value": 1234}]})");
    // Computed before the tool runs, while the ROM is known to be unpatched. The flows get 150 for
    // field 148 as well and bound it to 99 themselves, so both sides go through the same rule.
    const std::vector<std::uint8_t> expected =
        testing::patchDirectly(m_rom, {{58, "129"}, {148, "150"}, {208, "1234"}});
    // Dropping the leading dashes gives "out.ips" for --ips and "out.o" for -o. For --dry-run the
    // path is built but never passed on.
    const std::string out = (m_dir / ("out." + mode.substr(mode.find_first_not_of('-')))).string();
    // The mode has to be the last argument here, because the path added next is read as its value.
    std::vector<std::string> args{"apply", m_rom, file, mode};
    if (mode != "--dry-run") {
        args.push_back(out);
    }

    const std::size_t filesBefore = fileCount();
    const auto run = runTool(args);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
    EXPECT_EQ(run.err,
              "bounded: field 148 (Armor damage / missions 1-5 / L1): \"150\" -> \"99\"\n");

    // Starts as the unpatched ROM because applyIps changes the buffer it is given, while the other
    // two branches replace it as a whole. An output that changed nothing would leave it unequal to
    // expected.
    std::vector<std::uint8_t> result = m_fixture.bytes();
    if (mode == "-o") {
        result = readFileBytes(out);
    } else if (mode == "--ips") {
        (void)testing::applyIps(readFileBytes(out), result);
    } else if (mode == "--bps") {
        result = testing::applyBps(readFileBytes(out), m_fixture.bytes());
    } else {
        EXPECT_EQ(fileCount(), filesBefore);
        // The ROM is still unpatched after a dry run, so a fresh load gives the old values. Those
        // of fields 148 and 208 depend on the scramble and have to be looked up, whereas field 58
        // is pinned to 128.
        const FieldStore loaded = testing::viewDirectly(m_rom);
        EXPECT_EQ(run.out, "58 Weapon damage / normal / L1: 128 -> 129\n"
                           "148 Armor damage / missions 1-5 / L1: " +
                               loaded.text(148) + " -> 99\n208 Energy values / L1: " +
                               loaded.text(208) + " -> 1234\n");
        // A dry run has a report on standard output and no output file, so the two checks below,
        // made for the writing modes, do not apply to it.
        return;
    }
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(result, expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, OutputTest, ::testing::Values("-o", "--ips", "--bps", "--dry-run"),
                         [](const auto& test) {
                             // GoogleTest does not accept dashes in test names. Without the
                             // leading dashes and cut to three characters, "--dry-run" becomes
                             // "dry" and loses its inner dash too, while "-o" would leave a bare
                             // "o" and so gets a word.
                             const std::string mode = test.param;
                             return mode == "-o" ? std::string("Output")
                                                 : mode.substr(mode.find_first_not_of('-'), 3);
                         });

TEST_F(ApplyTest, RefusesBadStatsBeforeWritingAnything) {
    struct Case {
        const char* name;
        const char* content;
        const char* options;
        // Only the start of the message after the file name. The row with broken JSON stops at
        // "not JSON: ", so the parser's own wording is not fixed here.
        std::string error;
    };
    const Case cases[] = {
        {"s.json", R"({"fields": [{"id": 300, "value": 1}]})", "",
         ": fields[0]: id 300 is not a field (58..280)"},
        {"s.json", R"({"fields": [{"id": 58, "value": 1.5}]})", "--ips",
         ": fields[0]: value 1.5 is neither an integer nor a string"},
        {"s.csv", "id,value\r\n58,1\r\n58,2\r\n", "-o",
         ": line 3: id 58 is given twice (first at line 2)"},
        {"s.json", "{\"fields\": [", "--dry-run", ": not JSON: "},
        {"s.txt", "id,value\r\n58,1\r\n", "", ": the name ends in neither .json nor .csv"},
    };
    for (const Case& c : cases) {
        const std::string file = stats(c.name, c.content);
        std::vector<std::string> args{"apply", m_rom, file};
        // These two options need a path after them; --dry-run is passed alone and an empty option
        // is left out, since an empty argument would be an argument of its own.
        if (std::string(c.options) == "-o" || std::string(c.options) == "--ips") {
            args.insert(args.end(), {c.options, (m_dir / "out.bin").string()});
        } else if (*c.options != '\0') {
            args.push_back(c.options);
        }
        const std::size_t filesBefore = fileCount();
        const auto run = runTool(args);
        EXPECT_EQ(run.code, 2) << c.content;
        EXPECT_TRUE(run.err.starts_with("vexilon-stats: " + file + c.error)) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(fileCount(), filesBefore) << c.content;
        EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes()) << c.content;
    }
}

// Each message names the file, and a ROM of neither revision says why it is none.
TEST_F(ApplyTest, ReportsTheFlowsOwnMessagesWhenTheRomFails) {
    const std::string good = stats("good.json", R"({"fields": [{"id": 58, "value": 1}]})");
    // Needed as a variable because the headerless row takes two iterators into it. Leaving out the
    // first 16 bytes moves the signature 16 bytes towards the start, which is what the message
    // reports.
    const std::vector<std::uint8_t> revisionB = testing::RomFixture(RomRevision::RevisionB).bytes();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> rom;
        const char* message;
    };
    const Case cases[] = {
        {"empty.nes", {}, "Rom file is empty (0 bytes)"},
        {"other.nes", testing::RomFixture(RomRevision::Unrecognised, 130000, 0xEA).bytes(),
         "Unknown ROM (an iNES header, but neither revision's signature)"},
        {"headerless.nes",
         {revisionB.begin() + 16, revisionB.end()},
         "Unknown ROM (a revision B signature 16 bytes early, a dump without its 16-byte iNES "
         "header?)"},
        {"notes.txt", std::vector<std::uint8_t>(130000, 'x'), "Unknown ROM (no iNES header)"},
        {"tiny.nes", testing::RomFixture(RomRevision::Unrecognised, 4096).bytes(),
         "Unknown ROM (too small for either revision, 4096 bytes)"},
        {"short.nes", testing::RomFixture(RomRevision::RevisionA, 121913).bytes(),
         "Rom file is truncated"},
    };
    for (const Case& c : cases) {
        const std::string rom = (m_dir / c.name).string();
        testing::writeFileBytes(rom, c.rom);
        const auto run = runTool({"apply", rom, good});
        // The stats file is valid in every row, so the ROM alone decides the result, and its
        // failures give 1 where bad stats give 2.
        EXPECT_EQ(run.code, 1) << c.name;
        EXPECT_EQ(run.err, "vexilon-stats: " + rom + ": " + c.message + "\n");
        EXPECT_EQ(readFileBytes(rom), c.rom) << c.name;
    }
    const std::string absent = (m_dir / "missing.nes").string();
    const auto missing = runTool({"apply", absent, good});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err,
              "vexilon-stats: " + absent + ": Cant read file (No such file or directory)\n");
}

// The platform's files, except that none opens for writing: a read-only ROM, or one that another
// program took between the load and the patch.
class NoWritableFiles final : public testing::ForwardingFileService {
public:
    // The error is empty, so the message expected below ends without a reason in brackets. Every
    // other call still reaches the real files.
    FileResult<std::unique_ptr<HeldFile>> openForReadWrite(const std::string& /*path*/) override {
        return Unexpected(FileError{});
    }
};

TEST_F(ApplyTest, ARomThatCannotBeOpenedForWritingGivesThePatchFlowsMessage) {
    const std::string good = stats("good.json", R"({"fields": [{"id": 58, "value": 1}]})");
    NoWritableFiles files;
    const auto run = runTool({"apply", m_rom, good}, &files);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err,
              "vexilon-stats: " + m_rom + ": cant open rom file. file is bussy or not exists\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
}

// The platform's files, where another program rewrites the ROM between the tool's load and its
// next open of the ROM, with the same size or another, or puts a new file under its name.
class RomChangedAfterLoad final : public testing::ForwardingFileService {
public:
    enum class Change { Byte, Size, Replaced };
    RomChangedAfterLoad(std::string rom, Change change) : m_rom(std::move(rom)), m_change(change) {}

    FileResult<std::unique_ptr<HeldFile>> openForReading(const std::string& path) override {
        // The count goes up only when the path is the ROM's, because && stops at the first false
        // operand, so opening other files does not shift it. The change is made once, just before
        // the second open is passed on, and that open already sees the new state.
        if (path == m_rom && ++m_opens == 2) {
            std::vector<std::uint8_t> bytes = readFileBytes(m_rom);
            if (m_change == Change::Size) {
                bytes.push_back(0);
            } else {
                // XOR with 0xFF flips every bit of the last byte, so the content is certain to
                // differ at the same size. XOR with 0x00 keeps it, so for Replaced the bytes are
                // identical and only the file's identity can give the change away.
                bytes.back() ^= m_change == Change::Byte ? 0xFF : 0x00;
            }
            if (m_change == Change::Replaced) {
                // Made beside the ROM before it goes, so that it is another file.
                testing::writeFileBytes(m_rom + ".new", bytes);
                std::filesystem::rename(m_rom + ".new", m_rom);
            } else {
                testing::writeFileBytes(m_rom, bytes);
            }
        }
        return ForwardingFileService::openForReading(path);
    }

private:
    std::string m_rom;
    Change m_change;
    // Counts for the life of the object, so each run needs a new one.
    int m_opens = 0;
};

TEST_F(ApplyTest, AnOutputIsWrittenOnlyOfTheRomAsItWasLoaded) {
    const std::string good = stats("good.json", R"({"fields": [{"id": 58, "value": 1}]})");
    const std::string out = (m_dir / "out").string();
    for (const char* mode : {"-o", "--ips", "--bps"}) {
        for (const auto change :
             {RomChangedAfterLoad::Change::Byte, RomChangedAfterLoad::Change::Size,
              RomChangedAfterLoad::Change::Replaced}) {
            SCOPED_TRACE(mode);
            // The run before this one left a changed ROM behind, so it is written afresh before
            // the next change is tried.
            m_fixture.writeTo(m_rom);
            RomChangedAfterLoad files(m_rom, change);
            const auto run = runTool({"apply", m_rom, good, mode, out}, &files);
            EXPECT_EQ(run.code, 1) << run.err;
            EXPECT_EQ(run.err,
                      "vexilon-stats: rom file has changed since view, press view again\n");
            EXPECT_EQ(run.out, "");
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
}

// Fields that give the ROM no new byte still make the output the command names: a copy as the
// ROM is, and the patch that changes nothing.
TEST_F(ApplyTest, FieldsThatChangeNothingStillWriteTheOutput) {
    const std::string good = stats("good.json", R"({"fields": [{"id": 58, "value": 1}]})");
    // The first apply patches in place, so the later runs with the same stats find every byte
    // already as they would write it.
    ASSERT_EQ(runTool({"apply", m_rom, good}).code, 0);
    const std::vector<std::uint8_t> patched = readFileBytes(m_rom);
    const std::string out = (m_dir / "out").string();
    for (const char* mode : {"-o", "--ips", "--bps"}) {
        SCOPED_TRACE(mode);
        // Removes the output of the mode before, so that the bytes read below come from this run.
        // Removing a file that is not there is no error.
        std::filesystem::remove(out);
        const auto run = runTool({"apply", m_rom, good, mode, out});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(readFileBytes(m_rom), patched);
        const std::vector<std::uint8_t> written = readFileBytes(out);
        if (std::string(mode) == "-o") {
            EXPECT_EQ(written, patched);
        } else if (std::string(mode) == "--ips") {
            // An IPS patch is the word PATCH, its records and the word EOF, so one without records
            // is these eight letters. A BPS patch also holds sizes and checksums, so it is checked
            // by applying it instead.
            EXPECT_EQ(testing::readText(out), "PATCHEOF");
        } else {
            EXPECT_EQ(testing::applyBps(written, patched), patched);
        }
    }
}

// --dry-run writes nothing, whichever output is named beside it, and lists what a write would
// change.
TEST_F(ApplyTest, ADryRunWritesNoOutputItNames) {
    const std::string edit = stats("edit.json", R"({"fields": [{"id": 58, "value": 129}]})");
    const std::string out = (m_dir / "out").string();
    for (const char* mode : {"-o", "--ips", "--bps"}) {
        SCOPED_TRACE(mode);
        const auto run = runTool({"apply", m_rom, edit, mode, out, "--dry-run"});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, "58 Weapon damage / normal / L1: 128 -> 129\n");
        EXPECT_EQ(run.err, "");
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
    }
}

TEST_F(ApplyTest, AFailedWriteLeavesEveryFileAsItWas) {
    const std::string good = stats("good.json", R"({"fields": [{"id": 58, "value": 1}]})");
    const std::string out = (m_dir / "out.nes").string();
    struct Case {
        testing::FaultPoint fault;
        std::vector<std::string> args;
        std::string error;
    };
    // The fault decides the reason in brackets: Write reports a full disk and Rename an
    // input/output error. Failing in place speaks of the ROM, failing elsewhere names the output
    // path.
    const Case cases[] = {
        {testing::FaultPoint::Write,
         {"apply", m_rom, good},
         "vexilon-stats: cant write rom file, it was left unchanged (No space left on device)\n"},
        {testing::FaultPoint::Rename,
         {"apply", m_rom, good, "-o", out},
         "vexilon-stats: " + out + ": cant write file, nothing was written (Input/output error)\n"},
        {testing::FaultPoint::Write,
         {"apply", m_rom, good, "--bps", out},
         "vexilon-stats: " + out +
             ": cant write file, nothing was written (No space left on device)\n"},
    };
    for (const Case& c : cases) {
        // A new service for each case, so that a fault set for one does not carry over into the
        // next.
        testing::FaultyFileService files;
        files.failAt(c.fault);
        const auto run = runTool(c.args, &files);
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(ApplyTest, RefusesToWriteOverTheRomTheStatsOrTwoOutputsAtOnce) {
    const std::string good = stats("good.json", R"({"fields": [{"id": 58, "value": 1}]})");
    const std::string out = (m_dir / "out.ips").string();
    // Paths with "." in them spell the same file differently, so comparing the strings alone would
    // let them through. Every row must exit with 2, even the missing stats file, whereas a missing
    // ROM exits with 1.
    const std::vector<std::vector<std::string>> cases{
        {"apply", m_rom, good, "-o", m_rom},
        {"export", m_rom, "-o", m_rom},
        // The name itself is the ROM's, whether or not a file stands there.
        {"export", (m_dir / "missing.nes").string(), "-o", (m_dir / "missing.nes").string()},
        {"apply", m_rom, good, "--ips", (m_dir / "." / "game.nes").string()},
        {"apply", m_rom, good, "--bps", good},
        {"apply", m_rom, good, "-o", (m_dir / "." / "good.json").string()},
        {"apply", m_rom, good, "-o", out, "--ips", out},
        // An empty name is no name: it must not fall back to patching in place.
        {"apply", m_rom, good, "-o", ""},
        {"apply", m_rom, good, "--ips", ""},
        {"apply", m_rom, good, "--format", "xml"},
        {"apply", m_rom},
        {"apply", m_rom, (m_dir / "missing.json").string()},
    };
    for (const auto& args : cases) {
        const auto run = runTool(args);
        EXPECT_EQ(run.code, 2) << args.back();
        EXPECT_TRUE(run.err.starts_with("vexilon-stats: ")) << run.err;
        EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
        // Two rows name the stats file as the output, so its text is checked along with the ROM.
        EXPECT_EQ(testing::readText(good), R"({"fields": [{"id": 58, "value": 1}]})");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

} // namespace
} // namespace vexilon

namespace vexilon {
namespace {

// Stats documents that a careless hand or a broken tool makes: each is refused with the place it
// names, quoting at most 40 characters of what is there, and the ROM is never touched.
TEST_F(ApplyTest, RefusesHostileStatsDocumentsWithoutCrashing) {
    // Code that calls itself once per nesting level, when parsing, printing or freeing the value,
    // could run out of stack at this depth.
    const std::string deepArray = std::string(60000, '[') + std::string(60000, ']');
    std::string deepObject;
    for (int i = 0; i < 60000; ++i) {
        deepObject += "{\"a\":";
    }
    deepObject += "1" + std::string(60000, '}');
    const std::string longDigits(5000, '7');
    // The length of the longest quote. A minus sign or an opening quotation mark counts towards
    // the 40, which is why some rows below expect 39 sevens after it.
    const std::string fortySevens(40, '7');
    // The row with 2147483648 is 2^31, one more than a signed 32-bit integer holds, and sits in
    // the second entry to show that the index counts from 0. The value of 20 digits does not fit
    // 64 bits either, but is short enough to be quoted whole. Nested values are quoted only as
    // [...] or {...}.
    const struct {
        const char* name;
        std::string content;
        std::string message;
    } cases[] = {
        {"a value beyond the range of a double", R"({"fields": [{"id": 58, "value": 1e400}]})",
         "fields[0]: value 1e400 is neither an integer nor a string"},
        {"an id of 5000 digits", R"({"fields": [{"id": )" + longDigits + R"(, "value": 1}]})",
         "fields[0]: id " + fortySevens + "... is not a field"},
        {"a value of 5000 digits", R"({"fields": [{"id": 58, "value": -)" + longDigits + "}]}",
         "fields[0]: value -" + std::string(39, '7') + "... is outside the 32-bit range"},
        {"a value of 20 digits", R"({"fields": [{"id": 58, "value": 99999999999999999999}]})",
         "fields[0]: value 99999999999999999999 is outside the 32-bit range"},
        {"a value one past the 32-bit range",
         R"({"fields": [{"id": 60, "value": 1}, {"id": 58, "value": 2147483648}]})",
         "fields[1]: value 2147483648 is outside the 32-bit range"},
        {"an id nested 60000 lists deep",
         R"({"fields": [{"id": )" + deepArray + R"(, "value": 1}]})",
         "fields[0]: id [...] is not an integer"},
        {"a value nested 60000 objects deep",
         R"({"fields": [{"id": 58, "value": )" + deepObject + "}]}",
         "fields[0]: value {...} is neither an integer nor a string"},
        {"a field nested 60000 lists deep", R"({"fields": [)" + deepArray + "]}",
         "fields[0]: not an object with an id and a value"},
        {"a document nested 60000 lists deep", deepArray, "no \"fields\" list at the top"},
        {"an id that is a long string",
         R"({"fields": [{"id": ")" + longDigits + R"(", "value": 1}]})",
         "fields[0]: id \"" + std::string(39, '7') + "... is not an integer"},
        {"a long string broken by a line end",
         R"({"fields": [{"id": 58, "value": ")" + longDigits + "\n\"}]}",
         "not JSON: parse error at line 2, column 0: syntax error while parsing value - "
         "invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n; "
         "last read: '\"" +
             std::string(39, '7') + "...'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = stats("hostile.json", c.content);
        const auto run = runTool({"apply", m_rom, path});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.err, "vexilon-stats: " + path + ": " + c.message + "\n");
        EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
    }
}

TEST_F(ApplyTest, RefusesAStatsFileLargerThanAMebibyteBeforeReadingIt) {
    const std::string good = R"({"fields": [{"id": 58, "value": 1}]})";
    const std::string path = stats("large.json", good);
    // A mebibyte exactly is still read; a byte more is not, nor a sparse terabyte.
    std::filesystem::resize_file(path, 1024 * 1024);
    // resize_file fills the added space with zero bytes, so exit code 0 also shows that zeros
    // after the document are accepted. The dry run keeps the ROM unpatched for the last check of
    // the test.
    EXPECT_EQ(runTool({"apply", m_rom, path, "--dry-run"}).code, 0);
    // The 1 is widened before the shift, since shifting a 32-bit int by 40 is undefined.
    for (const std::uintmax_t size : {std::uintmax_t{1024 * 1024 + 1}, std::uintmax_t{1} << 40}) {
        std::error_code error;
        std::filesystem::resize_file(path, size, error);
        if (error) {
            continue; // a file system that cannot hold the sparse file
        }
        const auto run = runTool({"apply", m_rom, path});
        EXPECT_EQ(run.code, 2) << size;
        EXPECT_EQ(run.err, "vexilon-stats: STATS is larger than 1 MiB\n");
    }
    EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
}

// The platform's files, except that a stats document is too large to be given memory.
class NoMemoryForDocuments final : public testing::ForwardingFileService {
public:
    FileResult<std::unique_ptr<HeldFile>> openDocument(const std::string& /*path*/) override {
        // Opening succeeds, so the failure comes only once the tool uses the file it was handed.
        return std::make_unique<testing::NoMemoryRomFile>();
    }
};

// A command that runs out of memory fails as its failures do; for diff that is trouble, never
// "different".
TEST_F(ApplyTest, RunningOutOfMemoryExitsWithAMessageInsteadOfAnAbort) {
    const std::string good = stats("good.json", R"({"fields": [{"id": 58, "value": 1}]})");
    // diff is given no stats file and still has to fail, so its ROMs too must be opened through
    // openDocument.
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"apply", m_rom, good}, 1},
        {{"show", m_rom, "--patch", good}, 1},
        {{"diff", m_rom, m_rom}, 2},
    };
    for (const auto& c : cases) {
        NoMemoryForDocuments files;
        const auto run = runTool(c.args, &files);
        EXPECT_EQ(run.code, c.code) << c.args.front();
        EXPECT_EQ(run.err, "vexilon-stats: out of memory\n") << c.args.front();
        EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
    }
}

TEST_F(ApplyTest, ReadersShareTheRomAWriterHoldsItAloneAndStatsAreNeverLocked) {
    const std::string good = stats("good.json", R"({"fields": [{"id": 58, "value": 1}]})");
    const std::string busy = " (another program is using game.nes)\n";
    {
        // Another export reads the ROM right now.
        const testing::HeldLock reader(m_rom, LOCK_SH);
        EXPECT_EQ(runTool({"export", m_rom}).code, 0);
        const auto apply = runTool({"apply", m_rom, good});
        EXPECT_EQ(apply.code, 1);
        EXPECT_EQ(apply.err, "vexilon-stats: " + m_rom +
                                 ": cant open rom file. file is bussy or not exists" + busy);
    }
    {
        // Another patch writes it.
        const testing::HeldLock writer(m_rom, LOCK_EX);
        const auto exported = runTool({"export", m_rom});
        EXPECT_EQ(exported.code, 1);
        EXPECT_EQ(exported.err, "vexilon-stats: " + m_rom + ": Cant read file" + busy);
    }
    // Has to come before the last apply, which succeeds and changes the ROM.
    EXPECT_EQ(readFileBytes(m_rom), m_fixture.bytes());
    // Even an exclusive lock on the stats file must not stop apply. This run also needs the ROM to
    // itself, so it would fail if one of the holds above were still in place.
    const testing::HeldLock statsHeld(good, LOCK_EX);
    EXPECT_EQ(runTool({"apply", m_rom, good}).code, 0);
}

} // namespace
} // namespace vexilon
