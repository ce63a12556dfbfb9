#pragma once

#include "core/base/expected.h"
#include "core/flows/messages.h"
#include "core/patch/patch_result.h"
#include "core/stats/stats_input.h"

#include <memory>
#include <string>

namespace vexilon {

class HeldFile;

// What kept an operation from its end, one for each message the user can be told instead.
enum class Fault {
    CantReadFile,
    RomFileEmpty,
    CantAllocate,
    UnknownRom,
    RomTruncated,
    RomTooLarge,
    NoPath,
    NoRomLoaded,
    CantOpenRom,
    RomChanged,
    CantWriteRom,
    OriginalKeptIn,
    NothingToRestore,
    WouldOverwriteRom,
    CantWritePatch,
    NothingToExport,
    CantWriteStats,
    CantReadStats,
    StatsNameUnknown,
    StatsTooLarge,
    CompareWithItself,
    CantWriteCopy,
    // The detail is the whole text: a patch that cannot be made, a stats document's fault, the
    // reason a patch does not apply to the ROM, a ROM of another revision than the one loaded, a
    // patch that turns the ROM into the other revision, a patch made for the other revision.
    PatchNotMade,
    StatsMalformed,
    PatchNotApplied,
    OtherRevision,
    PatchTurnsRevision,
    PatchOfOtherRevision,
    // The detail is the whole text, which names the ROM and the backup of its stopped rewrite.
    RewriteStopped,
};

// A failed operation: what went wrong, the words that follow its message (the path of a kept
// copy), and the system's own words for why a file failed ("No space left on device"), empty when
// it gave none.
struct Failure {
    Fault fault;
    std::string detail{};
    std::string reason{};
    // A file whose original content only a kept copy holds stays open until the user is told, so
    // that a stop of the process waits for that.
    std::shared_ptr<HeldFile> heldUntilTold{};
};

// What an operation of the core returns: its result, or the failure that kept it from one.
template <typename T>
using Outcome = Expected<T, Failure>;

[[nodiscard]] inline Unexpected<Failure> failed(Fault fault, std::string reason = {}) {
    return Unexpected(Failure{fault, {}, std::move(reason)});
}

// The failures of the operations below the flows, told as the flows tell theirs: a patch that
// cannot be made (PatchNotMade), one that does not apply (PatchNotApplied) and a stats document's
// fault (StatsMalformed), in their own words.
[[nodiscard]] Unexpected<Failure> failed(PatchError error);
[[nodiscard]] Unexpected<Failure> failed(PatchRefusal refusal);
[[nodiscard]] Unexpected<Failure> failed(StatsFault fault);

// How the command-line tool ends a run that a fault stopped.
enum class ToolExit { Failure = 1, Usage = 2 };

// How a fault is told, its row in the one table of faults: the window's message under its title
// (the detail follows the text; a fault whose detail is its whole text has none), whether the
// window's words end in the system's reason, and the tool's exit code and its own words where they
// are not the window's, after the input's name where they name one ("mod.ips: cant read file").
struct FaultWords {
    Fault fault;
    FlowMessage message;
    bool toldWithReason;
    ToolExit toolExit;
    std::string_view toolText{};
    bool toolNamesFile = false;
};

[[nodiscard]] const FaultWords& wordsOf(Fault fault) noexcept;

// The message of a fault, with its title.
[[nodiscard]] inline const FlowMessage& messageOf(Fault fault) noexcept {
    return wordsOf(fault).message;
}
// The message's text and the detail after it.
[[nodiscard]] std::string textOf(const Failure& failure);
// The same, followed by " (reason)" when the system gave one.
[[nodiscard]] std::string textWithReason(const Failure& failure);
// The failure in the tool's words, with the system's reason; file names the input it is about.
[[nodiscard]] std::string toolTextOf(const Failure& failure, std::string_view file = {});
// " (reason)", or the empty text when there is no reason.
[[nodiscard]] std::string reasonSuffix(const std::string& reason);

} // namespace vexilon
