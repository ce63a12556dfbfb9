#pragma once

#include "core/files/file_service.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexilon {

// A document the user hands in, read whole without locking it.
struct TextFile {
    std::optional<std::string> text; // nothing when the file cannot be read or is too large
    bool tooLarge = false;           // it holds more than the most that is read
};

[[nodiscard]] TextFile readTextFile(FileService& files, const std::string& path,
                                    std::int64_t maxSize);

// The same for a document of any bytes, such as a patch.
struct DocumentBytes {
    std::optional<std::vector<std::uint8_t>> bytes;
    bool tooLarge = false;
};

[[nodiscard]] DocumentBytes readDocument(FileService& files, const std::string& path,
                                         std::int64_t maxSize);

// The system's reason for the last failure of the files, as " (reason)", or the empty text.
[[nodiscard]] std::string reasonSuffix(const FileService& files);

// True when both names lead to one existing file, so writing one would overwrite the other.
[[nodiscard]] bool isSameFile(const std::string& a, const std::string& b);

// Whether writing output would overwrite the ROM at romPath: the same name, or another name of the
// same file. No ROM path names no ROM.
[[nodiscard]] bool isRomItself(const std::string& output, const std::string& romPath);

} // namespace vexilon
