/*
 * Holds the wording of faults and successes against literal strings, so that a change in the
 * shared tables shows up here. A Failure carries a fault, a detail and a reason: wordsOf finds the
 * fixed words of the fault, textOf adds the detail, textWithReason also adds the reason in
 * brackets, and toolTextOf gives the command line's wording, which may name the input. The last
 * test goes one step further back and checks which fault and text failed gives to the errors of
 * the patch and stats formats.
 */
#include "core/flows/failure.h"
#include "core/flows/messages.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vexilon::testing {
namespace {

// The user reads these words exactly as written here, spelling included; a slip in the table of
// faults shows nowhere else, since every other test compares against the same table.
TEST(FlowMessages, EveryFaultSaysExactlyItsWordsInTheWindowAndTheTool) {
    using enum Fault;
    // Short names keep each row of the table narrow.
    constexpr auto F = ToolExit::Failure;
    constexpr auto U = ToolExit::Usage;
    // Give each fault one row here, as the size check below counts rows and doesn't look for
    // repeats.
    const struct {
        Fault fault;
        std::string_view title;
        // Empty for the faults whose words come wholly from the detail, such as StatsMalformed.
        // OriginalKeptIn ends in a space because a path is put straight after it.
        std::string_view text;
        // Checked against toldWithReason alone. It has no bearing on the tool's text, which ends
        // in "(Busy)" even in rows where this is false.
        bool withReason;
        ToolExit exit;
        // Written out in full because it can't be derived from the window's text: CantAllocate
        // becomes "out of memory", and CantReadStats drops "stats" and puts the input's name in
        // front. Double spaces mark the place of the empty detail, as in "mod.csv:  (Busy)".
        std::string_view toolSays; // of an input named mod.csv, with the reason "Busy"
    } cases[] = {
        {CantReadFile, "Error!", "Cant read file", false, F, "Cant read file (Busy)"},
        {RomFileEmpty, "Error!", "Rom file is empty (0 bytes)", false, F,
         "Rom file is empty (0 bytes) (Busy)"},
        {CantAllocate, "Error!", "Programm cant allocate free memory", false, F,
         "out of memory (Busy)"},
        {UnknownRom, "Error!", "Unknown ROM", false, F, "Unknown ROM (Busy)"},
        {RomTruncated, "Error!", "Rom file is truncated", false, F, "Rom file is truncated (Busy)"},
        {RomTooLarge, "Error!", "Rom file is too large", false, F, "Rom file is too large (Busy)"},
        {NoPath, "error", "you didnt set path to rom file, or file size of rom is 0bytes", false, F,
         "you didnt set path to rom file, or file size of rom is 0bytes (Busy)"},
        {NoRomLoaded, "error", "no rom loaded from this file, press view first", false, F,
         "no rom loaded from this file, press view first (Busy)"},
        {CantOpenRom, "error", "cant open rom file. file is bussy or not exists", false, F,
         "cant open rom file. file is bussy or not exists (Busy)"},
        {RomChanged, "error", "rom file has changed since view, press view again", false, F,
         "rom file has changed since view, press view again (Busy)"},
        {CantWriteRom, "error", "cant write rom file, it was left unchanged", false, F,
         "cant write rom file, it was left unchanged (Busy)"},
        {OriginalKeptIn, "error", "cant write rom file, the original is kept in ", false, F,
         "cant write rom file, the original is kept in  (Busy)"},
        {NothingToRestore, "error",
         "no patch of this rom file was stopped, there is nothing to restore", false, F,
         "no patch of this rom file was stopped, there is nothing to restore (Busy)"},
        {WouldOverwriteRom, "error", "that is the rom file itself, choose another name", false, U,
         "that is the rom file itself, choose another name (Busy)"},
        {CantWritePatch, "error", "cant write patch file, nothing was written", true, F,
         "cant write patch file, nothing was written (Busy)"},
        {NothingToExport, "attention", "no field differs from the rom file, no patch written",
         false, F, "no field differs from the rom file, no patch written (Busy)"},
        {CantWriteStats, "error", "cant write stats file, nothing was written", true, F,
         "cant write stats file, nothing was written (Busy)"},
        {CantReadStats, "error", "cant read stats file", true, U, "mod.csv: cant read file (Busy)"},
        {StatsNameUnknown, "error",
         "a stats file name ends in .json or .csv, and a patch begins with \"PATCH\" (IPS) or "
         "\"BPS1\" (BPS)",
         false, U,
         "mod.csv: the name ends in neither .json nor .csv, and it begins as no IPS or BPS patch; "
         "give --format json or csv (Busy)"},
        {StatsTooLarge, "error", "stats file is larger than 1 MiB", false, U,
         "STATS is larger than 1 MiB (Busy)"},
        {CompareWithItself, "error",
         "that is the loaded rom itself, compare it with a clean rom of the same revision", false,
         U,
         "that is the loaded rom itself, compare it with a clean rom of the same revision (Busy)"},
        {CantWriteCopy, "error", "cant write the copy, nothing was written", true, F,
         "cant write the copy, nothing was written (Busy)"},
        {PatchNotMade, "error", "", false, F, " (Busy)"},
        {StatsMalformed, "error", "", false, U, " (Busy)"},
        {PatchNotApplied, "error", "", false, U, "mod.csv:  (Busy)"},
        {OtherRevision, "error", "", false, U, " (Busy)"},
        {PatchTurnsRevision, "error", "", false, U, "mod.csv:  (Busy)"},
        {PatchOfOtherRevision, "error", "", false, U, "mod.csv:  (Busy)"},
        {RewriteStopped, "error", "", false, U, " (Busy)"},
    };
    // Enumerators count from zero, so the last one plus one is the number of faults. A fault added
    // ahead of RewriteStopped raises that number and fails here until it has a row; one added
    // after it needs this line to name the new last fault.
    ASSERT_EQ(std::size(cases), static_cast<std::size_t>(RewriteStopped) + 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FaultWords& words = wordsOf(c.fault);
        // Shows that the entry found belongs to the fault asked for, so an entry out of place is
        // caught even if its words happen to match.
        EXPECT_EQ(words.fault, c.fault);
        EXPECT_EQ(words.message.title, c.title);
        EXPECT_EQ(words.message.text, c.text);
        EXPECT_EQ(words.toldWithReason, c.withReason);
        EXPECT_EQ(words.toolExit, c.exit);
        // The detail is left empty and the reason filled, so this shows the fixed words and the
        // reason with nothing between them.
        EXPECT_EQ(toolTextOf(Failure{c.fault, {}, "Busy"}, "mod.csv"), c.toolSays);
    }
}

// These messages belong to no fault, so the table above doesn't reach them. The space at the end
// of "rom restored from " is part of the text and leaves room for a name to follow.
TEST(FlowMessages, ASuccessSaysExactlyItsWords) {
    EXPECT_EQ(messages::kRomPatched.title, "attention");
    EXPECT_EQ(messages::kRomPatched.text, "rom patched");
    EXPECT_EQ(messages::kPatchExported.title, "attention");
    EXPECT_EQ(messages::kPatchExported.text, "patch exported");
    EXPECT_EQ(messages::kStatsExported.title, "attention");
    EXPECT_EQ(messages::kStatsExported.text, "stats exported");
    EXPECT_EQ(messages::kRomRestored.title, "attention");
    EXPECT_EQ(messages::kRomRestored.text, "rom restored from ");
    EXPECT_EQ(messages::kCopyPatched.title, "attention");
    EXPECT_EQ(messages::kCopyPatched.text, "copy patched, the rom left as it was");
}

// The detail follows the text, and the reason follows only where the system gave one.
TEST(FlowMessages, TheDetailAndTheReasonFollowTheText) {
    // StatsMalformed has no fixed words, so the detail is the whole text, with no separator or
    // space in front.
    EXPECT_EQ(textOf(Failure{Fault::StatsMalformed, "mod.csv: line 3: not CSV"}),
              "mod.csv: line 3: not CSV");
    // The order is fixed words, detail, then reason in brackets. The reason appears although
    // OriginalKeptIn has toldWithReason false, so textWithReason doesn't consult that flag; the
    // choice lies with its caller.
    EXPECT_EQ(
        textWithReason(
            Failure{Fault::OriginalKeptIn, "/roms/game.nes.orig", "Read-only file system"}),
        "cant write rom file, the original is kept in /roms/game.nes.orig (Read-only file system)");
    // Without a reason the brackets go too, rather than staying behind empty.
    EXPECT_EQ(textWithReason(Failure{Fault::CantWriteRom}),
              "cant write rom file, it was left unchanged");
    // The same holds for the tool: the input's name still comes first, but nothing follows the
    // words.
    EXPECT_EQ(toolTextOf(Failure{Fault::CantReadStats}, "mod.csv"), "mod.csv: cant read file");
}

// The failures of the patch and stats formats are told in their own words, under their faults.
TEST(FlowMessages, TheFormatsFailuresKeepTheirWords) {
    // The argument's type picks the fault: PatchError gives PatchNotMade, PatchRefusal gives
    // PatchNotApplied and StatsFault gives StatsMalformed. A PatchError is a bare value that has
    // to be turned into words, while the other two bring their text along and it must come through
    // unaltered.
    const struct {
        Failure failure;
        Fault fault;
        std::string_view text;
    } cases[] = {
        {failed(PatchError::TargetShorter).error(), Fault::PatchNotMade,
         "the patched rom is shorter than the rom, which an IPS patch cannot express"},
        {failed(PatchError::TargetTooLarge).error(), Fault::PatchNotMade,
         "the rom is larger than 16 MiB, which an IPS patch cannot address"},
        {failed(PatchRefusal{"the patch ends before its \"EOF\""}).error(), Fault::PatchNotApplied,
         "the patch ends before its \"EOF\""},
        {failed(StatsFault{"mod.csv: line 3: not CSV"}).error(), Fault::StatsMalformed,
         "mod.csv: line 3: not CSV"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.failure.fault, c.fault) << c.text;
        // An exact match also shows that no reason was attached, since one would add brackets at
        // the end.
        EXPECT_EQ(textWithReason(c.failure), c.text);
    }
}

} // namespace
} // namespace vexilon::testing
