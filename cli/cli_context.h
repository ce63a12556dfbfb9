#pragma once

#include "core/files/file_service.h"

#include <ostream>
#include <string>
#include <string_view>

namespace vexilon {

inline constexpr std::string_view kToolName = "vexilon-stats";

// Exit codes; diff follows diff(1) instead: 0 same, 1 different, 2 trouble.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// What a command talks to: its two output streams and the platform's files. Tests hand in string
// streams and run the commands in the same process.
struct CliContext {
    std::ostream& out;
    std::ostream& err;
    FileService& files;

    // "vexilon-stats: <text>" on the error stream.
    void report(std::string_view text) const;
    // Whether everything printed as a command's result reached the output stream; a full disk
    // or a closed pipe behind it is reported here.
    [[nodiscard]] bool outputWritten() const;
};

} // namespace vexilon
