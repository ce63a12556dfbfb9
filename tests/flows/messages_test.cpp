/*
 * Pins the words and titles shown to the user and the way a failure becomes a message. The first
 * test compares the message table with literals. The second goes from a fault to its table entry,
 * then checks how detail and reason are joined to the text. The third turns the error types of the
 * patch and stats formats into failures and checks the fault and the final text of each.
 */
#include "core/flows/failure.h"
#include "core/flows/messages.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vexilon::testing {
namespace {

// The user reads these words exactly as written here, spelling included; a slip in the table of
// messages shows nowhere else, since every other test compares against the same table.
TEST(FlowMessages, SayExactlyTheirWordsUnderTheirTitles) {
    // The text of kOriginalKeptIn ends in a space on purpose: the path of the kept file is
    // appended straight after it.
    const struct {
        const FlowMessage& message;
        std::string_view title;
        std::string_view text;
    } cases[] = {
        {messages::kCantReadFile, "Error!", "Cant read file"},
        {messages::kRomFileEmpty, "Error!", "Rom file is empty (0 bytes)"},
        {messages::kCantAllocate, "Error!", "Programm cant allocate free memory"},
        {messages::kUnknownRom, "Error!", "Unknown ROM"},
        {messages::kRomTruncated, "Error!", "Rom file is truncated"},
        {messages::kRomTooLarge, "Error!", "Rom file is too large"},
        {messages::kNoPath, "error",
         "you didnt set path to rom file, or file size of rom is 0bytes"},
        {messages::kNoRomLoaded, "error", "no rom loaded from this file, press view first"},
        {messages::kCantOpenRom, "error", "cant open rom file. file is bussy or not exists"},
        {messages::kRomChanged, "error", "rom file has changed since view, press view again"},
        {messages::kCantWriteRom, "error", "cant write rom file, it was left unchanged"},
        {messages::kRomPatched, "attention", "rom patched"},
        {messages::kOriginalKeptIn, "error", "cant write rom file, the original is kept in "},
        {messages::kWouldOverwriteRom, "error", "that is the rom file itself, choose another name"},
        {messages::kCantWritePatch, "error", "cant write patch file, nothing was written"},
        {messages::kPatchExported, "attention", "patch exported"},
        {messages::kNothingToExport, "attention",
         "no field differs from the rom file, no patch written"},
        {messages::kCantWriteStats, "error", "cant write stats file, nothing was written"},
        {messages::kStatsExported, "attention", "stats exported"},
        {messages::kCantReadStats, "error", "cant read stats file"},
        {messages::kStatsNameUnknown, "error", "a stats file name ends in .json or .csv"},
        {messages::kStatsTooLarge, "error", "stats file is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        // Adds the text to the output, since many rows share a title and a failed title check
        // would not tell which row it was.
        EXPECT_EQ(c.message.title, c.title) << c.text;
        EXPECT_EQ(c.message.text, c.text);
    }
}

// Each fault is told in its own message, and the faults whose detail is the whole text under the
// patch flow's title; the reason follows only where the system gave one.
TEST(FlowMessages, EachFaultHasItsMessageAndItsReasonFollows) {
    // The message is held by reference because the check below compares addresses; a copy in the
    // row would have an address of its own.
    const struct {
        Fault fault;
        const FlowMessage& message;
    } cases[] = {
        {Fault::CantReadFile, messages::kCantReadFile},
        {Fault::RomFileEmpty, messages::kRomFileEmpty},
        {Fault::CantAllocate, messages::kCantAllocate},
        {Fault::UnknownRom, messages::kUnknownRom},
        {Fault::RomTruncated, messages::kRomTruncated},
        {Fault::RomTooLarge, messages::kRomTooLarge},
        {Fault::NoPath, messages::kNoPath},
        {Fault::NoRomLoaded, messages::kNoRomLoaded},
        {Fault::CantOpenRom, messages::kCantOpenRom},
        {Fault::RomChanged, messages::kRomChanged},
        {Fault::CantWriteRom, messages::kCantWriteRom},
        {Fault::OriginalKeptIn, messages::kOriginalKeptIn},
        {Fault::WouldOverwriteRom, messages::kWouldOverwriteRom},
        {Fault::CantWritePatch, messages::kCantWritePatch},
        {Fault::NothingToExport, messages::kNothingToExport},
        {Fault::CantWriteStats, messages::kCantWriteStats},
        {Fault::CantReadStats, messages::kCantReadStats},
        {Fault::StatsNameUnknown, messages::kStatsNameUnknown},
        {Fault::StatsTooLarge, messages::kStatsTooLarge},
    };
    for (const auto& c : cases) {
        // Comparing addresses asks for the very entry of the table, so a different message that
        // happened to have the same words would not pass.
        EXPECT_EQ(&messageOf(c.fault), &c.message) << c.message.text;
    }
    // These two faults have no fixed words. The detail given with the failure is the whole text,
    // and the title comes from kPatchTitle.
    for (const Fault fault : {Fault::PatchNotMade, Fault::StatsMalformed}) {
        EXPECT_EQ(messageOf(fault).title, messages::kPatchTitle);
        EXPECT_EQ(textOf(Failure{fault, "mod.csv: line 3: not CSV"}), "mod.csv: line 3: not CSV");
    }
    // The parts join in order: the fixed text with its trailing space, then the detail
    // "/roms/game.nes.orig", then the reason in parentheses after one more space.
    EXPECT_EQ(
        textWithReason(
            Failure{Fault::OriginalKeptIn, "/roms/game.nes.orig", "Read-only file system"}),
        "cant write rom file, the original is kept in /roms/game.nes.orig (Read-only file system)");
    // With neither detail nor reason the fixed text stands alone, without empty parentheses.
    EXPECT_EQ(textWithReason(Failure{Fault::CantWriteRom}),
              "cant write rom file, it was left unchanged");
}

// The failures of the patch and stats formats are told in their own words, under their faults.
TEST(FlowMessages, TheFormatsFailuresKeepTheirWords) {
    // The failure is held by value, because each row takes it out of a temporary result that is
    // gone once the table is built. The two PatchError rows get their words from the conversion;
    // the refusal and the stats fault bring their own, which must come through unchanged.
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
        // Uses textWithReason and not textOf, so a reason added by the conversion would show up as
        // extra words in parentheses.
        EXPECT_EQ(textWithReason(c.failure), c.text);
    }
}

} // namespace
} // namespace vexilon::testing
