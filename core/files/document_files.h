#pragma once

#include "core/base/expected.h"
#include "core/files/file_service.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexilon {

// Why a document could not be read: it holds more than the most that is read, or the system's
// reason, empty when it gave none.
struct DocumentFailure {
    bool tooLarge = false;
    std::string reason{};
};

// A document the user hands in, such as a patch, read whole without locking it.
[[nodiscard]] Expected<std::vector<std::uint8_t>, DocumentFailure>
readDocument(FileService& files, const std::string& path, std::int64_t maxSize);

// The same for a text, such as a stats document.
[[nodiscard]] Expected<std::string, DocumentFailure>
readTextFile(FileService& files, const std::string& path, std::int64_t maxSize);

// The system's reason for the last failure of the files, as " (reason)", or the empty text.
[[nodiscard]] std::string reasonSuffix(const FileService& files);

// True when both names lead to one existing file, so writing one would overwrite the other.
[[nodiscard]] bool isSameFile(const std::string& a, const std::string& b);

// Whether writing output would overwrite the ROM at romPath: the same name, or another name of the
// same file. No ROM path names no ROM.
[[nodiscard]] bool isRomItself(const std::string& output, const std::string& romPath);

} // namespace vexilon
