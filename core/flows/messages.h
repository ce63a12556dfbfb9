#pragma once

#include <string>
#include <string_view>

namespace vexilon {

// A message the flows tell the user, with its title; the texts are the program's own words.
struct FlowMessage {
    std::string_view title;
    std::string_view text;
};

namespace messages {

inline constexpr std::string_view kLoadTitle = "Error!";
inline constexpr std::string_view kPatchTitle = "error";

// What the flows tell of an action that succeeded; a fault's message stands in the table of
// faults (wordsOf).
inline constexpr FlowMessage kRomPatched{"attention", "rom patched"};

// An earlier rewrite in place that was stopped half way, found when the file is next opened: the
// path of the ROM, then of its backup, go between the parts.
inline constexpr std::string_view kRewriteStoppedOf = "an earlier patch of ";
inline constexpr std::string_view kRewriteStoppedWhile = " was stopped while it rewrote the file; ";
inline constexpr std::string_view kRewriteStoppedKept = " holds the file as it was";
inline constexpr FlowMessage kRewriteStoppedTitle{kPatchTitle, "an earlier patch was stopped"};
// The path of the backup follows the text.
inline constexpr FlowMessage kRomRestored{"attention", "rom restored from "};
// What `restore --keep` tells: the ROM stays as the stopped patch left it; the path of the backup,
// which is the user's now, follows the text.
inline constexpr FlowMessage kRomKept{"attention", "rom kept as it is, its backup left in "};
// The reason a patch that leaves the ROM unchanged gives where the system gives none: the file is
// no longer the one the name leads to, or no longer holds what was read.
inline constexpr std::string_view kReplacedMeanwhile = "the file was replaced or changed meanwhile";
inline constexpr FlowMessage kPatchExported{"attention", "patch exported"};
inline constexpr FlowMessage kStatsExported{"attention", "stats exported"};
inline constexpr FlowMessage kCopyPatched{"attention", "copy patched, the rom left as it was"};

} // namespace messages

// The file dialog of the load flow.
inline constexpr std::string_view kChooseRomTitle = "set path to Vexilon Nes rom file";
inline constexpr std::string_view kChooseRomFilter = "rom file (*.nes)|*.nes;";

} // namespace vexilon
