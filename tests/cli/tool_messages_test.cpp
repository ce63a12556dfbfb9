/*
 * Checks the wording of the command-line tool's messages against literals held in one table. Each
 * row pairs a text, taken from the tool's constants or built by its message functions, with the
 * words expected, and a single loop compares the pairs, so the rows depend on no order and a new
 * message needs just a row of its own. The rows that call functions choose arguments on both sides
 * of a choice in the wording, such as one and several for the plural, or a value shown bare and
 * one shown in quotes.
 */
#include "cli/tool_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vexilon::testing {
namespace {

// The user reads these words exactly as written here; a slip in the table of the tool's messages
// shows nowhere else, since the tool's other tests compare against the same table.
TEST(ToolMessages, SayExactlyTheirWords) {
    // The left side owns its text, because the functions build theirs for the call, while the
    // right side views a literal, which lives as long as the program. Two pairs of rows show a
    // choice: conflictsFound(1) must say "1 field is" and conflictsFound(2) "2 fields are"; in the
    // conflict row 99 stands bare, but $63 and a 7 with a space before it are quoted.
    const struct {
        std::string said;
        std::string_view words;
    } cases[] = {
        {std::string(tool::kCantReadFile), "cant read file"},
        {std::string(tool::kCantWriteFile), "cant write file, nothing was written"},
        {std::string(tool::kLargerThanAnyPatch), "larger than any patch of a ROM"},
        {std::string(tool::kApplyOutputIsRom),
         "is the rom itself; leave out -o, --ips and --bps to patch it in place"},
        {std::string(tool::kApplyOutputIsStats),
         "is the stats file itself, which apply does not overwrite"},
        {std::string(tool::kExportOutputIsRom),
         "is the rom itself, which export does not overwrite"},
        {std::string(tool::kExportOutputIsPatch),
         "is the patch itself, which export does not overwrite"},
        {std::string(tool::kDiffOutputIsInput),
         "is ROM_A or ROM_B itself, which diff does not overwrite"},
        {std::string(tool::kFirstIsPatch), "a patch, which goes second, after the ROM it patches"},
        {std::string(tool::kFirstDoesNotLoad), "the first ROM does not load"},
        {std::string(tool::kSecondIsPatchAlready),
         "a patch already; --ips and --bps make one from two ROMs"},
        {std::string(tool::kSecondIsNeither),
         "neither a ROM that loads nor an IPS (\"PATCH\") or BPS (\"BPS1\") patch"},
        {std::string(tool::kNoFileName), "no file name"},
        {std::string(tool::kCantWriteOutput),
         "cant write standard output, what it shows is cut short"},
        {std::string(tool::kRunWithHelp), "Run with --help for more information."},
        {std::string(tool::kFailedUntold), "the command failed without saying why"},
        {tool::unexpectedError("the disk went away"),
         "stopped by an unexpected error (the disk went away)"},
        {std::string(tool::kOverridden), "overridden: "},
        {tool::aboutFile("mods/a.ips", tool::kCantReadFile), "mods/a.ips: cant read file"},
        {tool::aboutFile("out.nes", tool::kCantWriteFile, "No space left on device"),
         "out.nes: cant write file, nothing was written (No space left on device)"},
        {tool::formatUnknown("xml"), "--format: \"xml\" is neither json nor csv"},
        {tool::conflictsFound(1),
         "1 field is set to different values, nothing was written; --prefer-last takes the "
         "later input's"},
        {tool::conflictsFound(2),
         "2 fields are set to different values, nothing was written; --prefer-last takes the "
         "later input's"},
        {tool::bytesOutsideLine(1), "and 1 byte outside the stats"},
        {tool::bytesOutsideLine(3), "and 3 bytes outside the stats"},
        {tool::bytesNotAppliedLine(1, ""), "and 1 byte outside the stats not applied"},
        {tool::bytesNotAppliedLine(3, "b.bps"),
         "and 3 bytes outside the stats of b.bps not applied"},
        {tool::changeLine(58, "128", "129"), "58 Weapon damage / normal / L1: 128 -> 129"},
        {tool::boundedLine(58, "390", "255"),
         "bounded: field 58 (Weapon damage / normal / L1): \"390\" -> \"255\""},
        {tool::noNumberLine(58, "0x1F", "0"),
         "no number: 58 Weapon damage / normal / L1 \"0x1F\" -> 0"},
        {tool::conflictLine({58, {{"a.ips", "99"}, {"b.csv", "$63"}, {"c.json", " 7"}}}),
         "58 Weapon damage / normal / L1: a.ips 99, b.csv \"$63\", c.json \" 7\""},
        {tool::quotedText("say \"hi\"\t\\"), "\"say \\\"hi\\\"\\t\\\\\""},
    };
    // EXPECT_EQ records a mismatch and goes on, so one run reports each row that differs. The rows
    // have no name; the two texts printed tell which one failed.
    for (const auto& c : cases) {
        // Length and bytes are both compared, so the space that ends "overridden: " counts too.
        EXPECT_EQ(c.said, c.words);
    }
}

} // namespace
} // namespace vexilon::testing
