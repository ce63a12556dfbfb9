/*
 * Holds the words, titles and exit codes of the faults in one table and builds the texts shown to
 * the user from it. A Failure carries its fault, which picks the row through wordsOf; the text
 * functions then join the row's words with the failure's detail and reason. The window and the
 * tool read the same row but choose different parts of it. Row order must match the enum, because
 * the lookup is a plain index, and the assertions below the table hold it to that.
 */
#include "core/flows/failure.h"

#include "core/flows/flow_host.h"

#include <array>
#include <cstddef>
#include <utility>

namespace vexilon {
namespace {

using messages::kLoadTitle;
using messages::kPatchTitle;
// Title of the NothingToExport row; the other rows use the load or patch title.
constexpr std::string_view kAttention = "attention";

// Every fault, in the order of its enum.
constexpr std::array kFaults{
    FaultWords{Fault::CantReadFile, {kLoadTitle, "Cant read file"}, false, ToolExit::Failure},
    FaultWords{
        Fault::RomFileEmpty, {kLoadTitle, "Rom file is empty (0 bytes)"}, false, ToolExit::Failure},
    FaultWords{Fault::CantAllocate,
               {kLoadTitle, "Programm cant allocate free memory"},
               false,
               ToolExit::Failure,
               "out of memory"},
    FaultWords{Fault::UnknownRom, {kLoadTitle, "Unknown ROM"}, false, ToolExit::Failure},
    FaultWords{
        Fault::RomTruncated, {kLoadTitle, "Rom file is truncated"}, false, ToolExit::Failure},
    FaultWords{Fault::RomTooLarge, {kLoadTitle, "Rom file is too large"}, false, ToolExit::Failure},
    FaultWords{Fault::NoPath,
               {kPatchTitle, "you didnt set path to rom file, or file size of rom is 0bytes"},
               false,
               ToolExit::Failure},
    FaultWords{Fault::NoRomLoaded,
               {kPatchTitle, "no rom loaded from this file, press view first"},
               false,
               ToolExit::Failure},
    FaultWords{Fault::CantOpenRom,
               {kPatchTitle, "cant open rom file. file is bussy or not exists"},
               false,
               ToolExit::Failure},
    FaultWords{Fault::RomChanged,
               {kPatchTitle, "rom file has changed since view, press view again"},
               false,
               ToolExit::Failure},
    FaultWords{Fault::CantWriteRom,
               {kPatchTitle, "cant write rom file, it was left unchanged"},
               false,
               ToolExit::Failure},
    // The path of the copy follows the text.
    FaultWords{Fault::OriginalKeptIn,
               {kPatchTitle, "cant write rom file, the original is kept in "},
               false,
               ToolExit::Failure},
    FaultWords{Fault::NothingToRestore,
               {kPatchTitle, "no patch of this rom file was stopped, there is nothing to restore"},
               false,
               ToolExit::Failure},
    FaultWords{Fault::WouldOverwriteRom,
               {kPatchTitle, "that is the rom file itself, choose another name"},
               false,
               ToolExit::Usage},
    FaultWords{Fault::CantWritePatch,
               {kPatchTitle, "cant write patch file, nothing was written"},
               true,
               ToolExit::Failure},
    FaultWords{Fault::NothingToExport,
               {kAttention, "no field differs from the rom file, no patch written"},
               false,
               ToolExit::Failure},
    FaultWords{Fault::CantWriteStats,
               {kPatchTitle, "cant write stats file, nothing was written"},
               true,
               ToolExit::Failure},
    FaultWords{Fault::CantReadStats,
               {kPatchTitle, "cant read stats file"},
               true,
               ToolExit::Usage,
               "cant read file",
               true},
    FaultWords{Fault::StatsNameUnknown,
               {kPatchTitle,
                "a stats file name ends in .json or .csv, and a patch begins with \"PATCH\" "
                "(IPS) or \"BPS1\" (BPS)"},
               false,
               ToolExit::Usage,
               "the name ends in neither .json nor .csv, and it begins as no IPS or BPS patch; "
               "give --format json or csv",
               true},
    FaultWords{Fault::StatsTooLarge,
               {kPatchTitle, "stats file is larger than 1 MiB"},
               false,
               ToolExit::Usage,
               "STATS is larger than 1 MiB"},
    FaultWords{Fault::CompareWithItself,
               {kPatchTitle,
                "that is the loaded rom itself, compare it with a clean rom of the same revision"},
               false,
               ToolExit::Usage},
    FaultWords{Fault::CantWriteCopy,
               {kPatchTitle, "cant write the copy, nothing was written"},
               true,
               ToolExit::Failure},
    FaultWords{Fault::PatchNotMade, {kPatchTitle, ""}, false, ToolExit::Failure},
    FaultWords{Fault::StatsMalformed, {kPatchTitle, ""}, false, ToolExit::Usage},
    FaultWords{Fault::PatchNotApplied, {kPatchTitle, ""}, false, ToolExit::Usage, "", true},
    FaultWords{Fault::OtherRevision, {kPatchTitle, ""}, false, ToolExit::Usage},
    FaultWords{Fault::PatchTurnsRevision, {kPatchTitle, ""}, false, ToolExit::Usage, "", true},
    FaultWords{Fault::PatchOfOtherRevision, {kPatchTitle, ""}, false, ToolExit::Usage, "", true},
    // A ROM that an earlier patch left half rewritten is restored first, or not patched.
    FaultWords{Fault::RewriteStopped, {kPatchTitle, ""}, false, ToolExit::Usage},
};

// RewriteStopped must stay the last enumerator, since the count is taken from it. A fault inserted
// before it without a row of its own stops the build here.
static_assert(kFaults.size() == static_cast<std::size_t>(Fault::RewriteStopped) + 1);
// The size alone would not notice two swapped rows, which would give each fault the other's words
// and exit code. This checks that row i describes the fault numbered i.
static_assert([] {
    for (std::size_t i = 0; i < kFaults.size(); ++i) {
        if (static_cast<std::size_t>(kFaults[i].fault) != i) {
            return false;
        }
    }
    return true;
}());

} // namespace

// Indexes without a range check, so fault must be one of the enumerators. The table has static
// storage, so the returned reference stays valid.
const FaultWords& wordsOf(Fault fault) noexcept {
    return kFaults[static_cast<std::size_t>(fault)];
}

// The description goes into detail because the PatchNotMade row has an empty text, which makes the
// detail the whole message.
Unexpected<Failure> failed(PatchError error) {
    return Unexpected(Failure{Fault::PatchNotMade, std::string(describePatchError(error))});
}

// The refusal is taken by value so that its text can be moved into the failure.
Unexpected<Failure> failed(PatchRefusal refusal) {
    return Unexpected(Failure{Fault::PatchNotApplied, std::move(refusal.text)});
}

Unexpected<Failure> failed(StatsFault fault) {
    return Unexpected(Failure{Fault::StatsMalformed, std::move(fault.text)});
}

// Joins without a separator, so a row that expects a detail ends in its own space: OriginalKeptIn
// with the detail "game.bak" ends in "the original is kept in game.bak".
std::string textOf(const Failure& failure) {
    return std::string(messageOf(failure.fault).text) + failure.detail;
}

// The leading space is part of the result, so callers append it directly and an empty reason
// leaves no trailing blank.
std::string reasonSuffix(const std::string& reason) {
    return reason.empty() ? std::string() : " (" + reason + ")";
}

std::string textWithReason(const Failure& failure) {
    return textOf(failure) + reasonSuffix(failure.reason);
}

// Example: CantReadStats for "mod.ips" with the reason "No such file" gives "mod.ips: cant read
// file (No such file)". StatsTooLarge gets no file prefix, since its row does not ask for one.
std::string toolTextOf(const Failure& failure, std::string_view file) {
    const FaultWords& words = wordsOf(failure.fault);
    std::string text = words.toolNamesFile && !file.empty() ? std::string(file) + ": " : "";
    // An empty toolText means the window's words serve the tool too. For PatchNotApplied both are
    // empty, so the detail directly follows the file name.
    text += words.toolText.empty() ? words.message.text : words.toolText;
    // The tool adds the reason whatever toldWithReason says; that flag governs the window's
    // message alone.
    return text + failure.detail + reasonSuffix(failure.reason);
}

void FlowHost::showFailureMessage(const Failure& failure) {
    // For a row without toldWithReason, such as CantWriteRom, a reason held in the failure is left
    // out of the window's message.
    showMessage(std::string(messageOf(failure.fault).title),
                wordsOf(failure.fault).toldWithReason ? textWithReason(failure) : textOf(failure));
}

} // namespace vexilon
