#pragma once

#include "core/files/file_service.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexilon {

// A document the user hands in, such as a patch, read whole without locking it. Fails with
// TooLarge, before a byte is read, when it holds more than maxSize bytes, and with NoMemory when no
// memory can be had for its content.
[[nodiscard]] FileResult<std::vector<std::uint8_t>>
readDocument(FileService& files, const std::string& path, std::int64_t maxSize);

// Whether writing output would overwrite the ROM at romPath: the same name, or another name of the
// same file. No ROM path names no ROM.
[[nodiscard]] bool isRomItself(FileService& files, const std::string& output,
                               const std::string& romPath);

} // namespace vexilon
