#pragma once

#include "core/mods/mod_combine.h"
#include "core/rom/field_id.h"
#include "core/stats/stats_input.h"

#include <cstddef>
#include <string>
#include <string_view>

// Everything the tool says in its own words, beside the faults it tells from the table of faults:
// the messages its context reports after "vexilon-stats: ", and the lines that tell a run's result.
namespace vexilon::tool {

// Said of a file, after its name: "mod.ips: cant read file".
inline constexpr std::string_view kCantReadFile = "cant read file";
inline constexpr std::string_view kCantWriteFile = "cant write file, nothing was written";
inline constexpr std::string_view kLargerThanAnyPatch = "larger than any patch of a ROM";
inline constexpr std::string_view kApplyOutputIsRom =
    "is the rom itself; leave out -o, --ips and --bps to patch it in place";
inline constexpr std::string_view kApplyOutputIsStats =
    "is the stats file itself, which apply does not overwrite";
inline constexpr std::string_view kExportOutputIsRom =
    "is the rom itself, which export does not overwrite";
inline constexpr std::string_view kExportOutputIsPatch =
    "is the patch itself, which export does not overwrite";
inline constexpr std::string_view kDiffOutputIsInput =
    "is ROM_A or ROM_B itself, which diff does not overwrite";
inline constexpr std::string_view kFirstIsPatch =
    "a patch, which goes second, after the ROM it patches";
inline constexpr std::string_view kFirstDoesNotLoad = "the first ROM does not load";
inline constexpr std::string_view kSecondIsPatchAlready =
    "a patch already; --ips and --bps make one from two ROMs";
inline constexpr std::string_view kSecondIsNeither =
    "neither a ROM that loads nor an IPS (\"PATCH\") or BPS (\"BPS1\") patch";
// After a patch's refusal as made for the other revision.
inline constexpr std::string_view kTakeAcrossRevisions =
    "; --across-revisions takes its fields by id into the rom's revision";

// Said of an option or argument that names a file, after its name.
inline constexpr std::string_view kNoFileName = "no file name";

// Said of the whole run.
inline constexpr std::string_view kCantWriteOutput =
    "cant write standard output, what it shows is cut short";
// A run that ended on an error no command expected, such as one thrown from a library.
inline constexpr std::string_view kUnexpectedError = "stopped by an unexpected error";
// A run that was about to end in failure without having printed a word: every failure is told.
inline constexpr std::string_view kFailedUntold = "the command failed without saying why";
// The line under a usage error's message, printed as it is.
inline constexpr std::string_view kRunWithHelp = "Run with --help for more information.";
// Before a conflict that --prefer-last settled.
inline constexpr std::string_view kOverridden = "overridden: ";

// "mod.ips: cant read file (Permission denied)": a message about the file at path, and the
// system's reason when it gave one.
[[nodiscard]] std::string aboutFile(std::string_view path, std::string_view text,
                                    const std::string& reason = {});

// "stopped by an unexpected error (what went wrong)".
[[nodiscard]] std::string unexpectedError(const std::string& reason);

// "--format: "xml" is neither json nor csv".
[[nodiscard]] std::string formatUnknown(std::string_view format);

// "2 fields are set to different values, nothing was written; --prefer-last takes the later
// input's".
[[nodiscard]] std::string conflictsFound(std::size_t count);

// "and 3 bytes outside the stats": what else a patch changes, as diff tells it.
[[nodiscard]] std::string bytesOutsideLine(std::size_t count);

// "and 3 bytes outside the stats of mod.ips not applied": what apply leaves to a patcher; the
// input is named only where there are several (else input is empty).
[[nodiscard]] std::string bytesNotAppliedLine(std::size_t count, std::string_view input);

// "58 Weapon damage / normal / L1: 128 -> 129": a stored value that differs.
[[nodiscard]] std::string changeLine(FieldId id, std::string_view before, std::string_view after);

// "bounded: field 150 (Armor damage / missions 1-5 / L3): "150" -> "99"": a text that a bound
// rewrote while patching.
[[nodiscard]] std::string boundedLine(FieldId id, std::string_view before, std::string_view after);

// "no number: 58 Weapon damage / normal / L1 "0x1F" -> 0": a text that holds no number, and
// the value the patch wrote for it.
[[nodiscard]] std::string noNumberLine(FieldId id, std::string_view text, std::string_view written);

// "58 Weapon damage / normal / L1: mod1.ips 99, mod2.bps "$63"": a field that inputs set to
// different values, with each one's text, quoted unless it is plain decimal.
[[nodiscard]] std::string conflictLine(const FieldConflict& conflict);

// The text in double quotes, with quotes, backslashes and control characters escaped as JSON
// escapes them, so that any typed text shows on one line.
[[nodiscard]] std::string quotedText(std::string_view text);

} // namespace vexilon::tool
