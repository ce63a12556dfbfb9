#pragma once

#include "core/stats/stats_input.h"

#include <string>
#include <string_view>

namespace vexilon {

// Everything the flows ever tell the user, with its title; the texts are the program's own words.
struct FlowMessage {
    std::string_view title;
    std::string_view text;
};

namespace messages {

inline constexpr std::string_view kLoadTitle = "Error!";
inline constexpr std::string_view kPatchTitle = "error";

inline constexpr FlowMessage kCantReadFile{kLoadTitle, "Cant read file"};
inline constexpr FlowMessage kRomFileEmpty{kLoadTitle, "Rom file is empty (0 bytes)"};
inline constexpr FlowMessage kCantAllocate{kLoadTitle, "Programm cant allocate free memory"};
inline constexpr FlowMessage kUnknownRom{kLoadTitle, "Unknown ROM"};
inline constexpr FlowMessage kRomTruncated{kLoadTitle, "Rom file is truncated"};
inline constexpr FlowMessage kRomTooLarge{kLoadTitle, "Rom file is too large"};

inline constexpr FlowMessage kNoPath{
    kPatchTitle, "you didnt set path to rom file, or file size of rom is 0bytes"};
inline constexpr FlowMessage kNoRomLoaded{kPatchTitle,
                                          "no rom loaded from this file, press view first"};
inline constexpr FlowMessage kCantOpenRom{kPatchTitle,
                                          "cant open rom file. file is bussy or not exists"};
inline constexpr FlowMessage kRomChanged{kPatchTitle,
                                         "rom file has changed since view, press view again"};
inline constexpr FlowMessage kCantWriteRom{kPatchTitle,
                                           "cant write rom file, it was left unchanged"};
// The path of the copy follows the text.
inline constexpr FlowMessage kOriginalKeptIn{kPatchTitle,
                                             "cant write rom file, the original is kept in "};
inline constexpr FlowMessage kRomPatched{"attention", "rom patched"};

// Sharing a mod from the window: a patch or a stats document written, a stats document read.
// The system's reason follows the texts that end in a file's failure.
inline constexpr FlowMessage kWouldOverwriteRom{kPatchTitle,
                                                "that is the rom file itself, choose another name"};
inline constexpr FlowMessage kCantWritePatch{kPatchTitle,
                                             "cant write patch file, nothing was written"};
inline constexpr FlowMessage kPatchExported{"attention", "patch exported"};
inline constexpr FlowMessage kNothingToExport{
    "attention", "no field differs from the rom file, no patch written"};
inline constexpr FlowMessage kCantWriteStats{kPatchTitle,
                                             "cant write stats file, nothing was written"};
inline constexpr FlowMessage kStatsExported{"attention", "stats exported"};
inline constexpr FlowMessage kCantReadStats{kPatchTitle, "cant read stats file"};
inline constexpr FlowMessage kStatsNameUnknown{kPatchTitle,
                                               "a stats file name ends in .json or .csv"};
inline constexpr FlowMessage kStatsTooLarge{kPatchTitle, "stats file is larger than 1 MiB"};
static_assert(endsTellingMaxStatsSize(kStatsTooLarge.text));
inline constexpr FlowMessage kCompareWithItself{
    kPatchTitle, "that is the loaded rom itself, compare it with a clean rom of the same revision"};

} // namespace messages

// The file dialog of the load flow.
inline constexpr std::string_view kChooseRomTitle = "set path to Vexilon Nes rom file";
inline constexpr std::string_view kChooseRomFilter = "rom file (*.nes)|*.nes;";

} // namespace vexilon
