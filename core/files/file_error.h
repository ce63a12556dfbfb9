#pragma once

#include "core/base/expected.h"

#include <string>
#include <string_view>

namespace vexilon {

// What kept an operation on the files from its end.
enum class FileFault {
    System,   // the system refused it, or the file was not what it was taken for
    NoMemory, // no memory could be had for the file's content
    TooLarge, // a document holds more than the most that is read of it
    // A folder on the way is another user's, or open to others, so that they could steer or read
    // what is put there.
    Unsafe,
};

// The reason an in-place rewrite gives when its file's folder takes no backup and the state
// folder is not the user's alone; that folder's path follows.
inline constexpr std::string_view kNoSafeBackup = "no safe place for a backup beside it or in ";

// A failed operation on the files, with the system's own words for why ("Read-only file system"):
// empty where it gave none, as for an empty name or a file that ended before its size.
struct FileError {
    FileFault fault = FileFault::System;
    // The platform's number for the reason (errno, or GetLastError's), 0 where it gave none.
    int code = 0;
    std::string reason{};
    // After a commit that could not put the file back as it was: where a complete copy of the
    // original content lies. Empty when the file is byte for byte what it was.
    std::string originalKeptIn{};
};

// The reason an open gives when another program holds the file for longer than an open waits; the
// file's name follows.
inline constexpr std::string_view kHeldByAnother = "another program is using ";

// The last part of a path, as a message names a file: "game.nes".
[[nodiscard]] inline std::string_view fileNameOf(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// The failure of an open that another program kept from the file at path, with the platform's
// code and, instead of the platform's words, words that say so.
[[nodiscard]] inline FileError heldByAnother(int code, std::string_view path) {
    return FileError{FileFault::System, code,
                     std::string(kHeldByAnother) + std::string(fileNameOf(path))};
}

// What every operation on the files returns: its result, or the failure with its reason.
template <typename T = void>
using FileResult = Expected<T, FileError>;

} // namespace vexilon
