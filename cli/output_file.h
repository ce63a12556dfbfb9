#pragma once

#include "cli/cli_context.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexilon {

// The file's bytes, or nothing when it cannot be read or no memory can be had for them.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> readWholeFile(FileService& files,
                                                                     const std::string& path);

// The file's bytes as text, or nothing when it cannot be read.
[[nodiscard]] std::optional<std::string> readTextFile(FileService& files, const std::string& path);

// Writes the file whole or not at all; reports the failure and returns false.
[[nodiscard]] bool writeOutputFile(const CliContext& context, const std::string& path,
                                   std::span<const std::uint8_t> content);

// True when both names lead to one existing file, so writing one would overwrite the other.
[[nodiscard]] bool isSameFile(const std::string& a, const std::string& b);

} // namespace vexilon
