#pragma once

#include "core/files/file_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The plain reads, writes and names the POSIX file service is built from.
namespace vexilon::linux_io {

// The failure of a system call, by its error number alone, so that making one asks for no memory,
// as the steps of a commit after its first write must not; error 0 gives no reason.
[[nodiscard]] inline Unexpected<FileError> failure(int error) {
    return Unexpected(FileError{FileFault::System, error});
}
// The same for errno, as the last call left it.
[[nodiscard]] inline Unexpected<FileError> lastFailure() {
    return failure(errno);
}
// The failure of a result, handed on as the failure of another.
template <typename T>
[[nodiscard]] Unexpected<FileError> failureOf(FileResult<T>&& result) {
    return Unexpected(std::move(result).error());
}
// The system's words for an error number ("No space left on device"); none for 0.
[[nodiscard]] std::string reasonFor(int error);
// The result with the system's words for its failure, as the service hands it on.
template <typename T>
[[nodiscard]] FileResult<T> described(FileResult<T> result) {
    if (!result && result.error().reason.empty()) {
        result.error().reason = reasonFor(result.error().code);
    }
    return result;
}

// Exactly bytes.size() bytes from offset into bytes; fails when a read fails, and without a reason
// when the file ends before them.
[[nodiscard]] FileResult<void> readInto(int fd, std::size_t offset, std::span<std::uint8_t> bytes);
// Exactly count bytes from offset, on the terms of readInto. Throws std::bad_alloc when no memory
// can be had for them.
[[nodiscard]] FileResult<std::vector<std::uint8_t>> readRange(int fd, std::size_t offset,
                                                              std::size_t count);
// All of the bytes at offset; a write that fails or stores nothing (a full disk) fails the whole.
[[nodiscard]] FileResult<void> writeRange(int fd, std::size_t offset,
                                          std::span<const std::uint8_t> bytes);
// The file holds the bytes at offset, read back through the file in pieces. Asks for no memory,
// so that it cannot fail for want of it after a commit's first write.
[[nodiscard]] FileResult<void> holdsAt(int fd, std::size_t offset,
                                       std::span<const std::uint8_t> bytes);
// Writes the content from the start of the file, syncs it and proves it with holdsAt.
[[nodiscard]] FileResult<void> writeDurably(int fd, std::span<const std::uint8_t> content);
// The file's size is exactly size.
[[nodiscard]] FileResult<void> hasSize(int fd, std::size_t size);
// The file's status, as fstat gives it.
[[nodiscard]] FileResult<struct stat> statusOf(int fd);

// A folder held open from the moment a name in it is checked until the last change in it: every
// name is then taken relative to this folder, whatever another program puts in its place by path.
// The path only names it to the user.
class Folder {
public:
    // Takes over fd, open on the folder that path names to the user.
    Folder(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    [[nodiscard]] int fd() const noexcept { return m_fd; }
    [[nodiscard]] const std::string& path() const noexcept { return m_path; }
    [[nodiscard]] std::string pathOf(std::string_view name) const;
    // The status of the entry name in this folder, never followed when it is a link.
    [[nodiscard]] FileResult<struct stat> entry(const std::string& name) const;
    // Makes the folder's entries durable: a rename or a new name in it survives a power loss.
    [[nodiscard]] FileResult<void> sync() const;

private:
    int m_fd;
    std::string m_path;
};

// The same file: the same device and inode.
[[nodiscard]] inline bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

struct PathParts {
    std::string folder; // "." for a bare name, "/" for a name at the root
    std::string name;
};
[[nodiscard]] PathParts splitPath(const std::string& path);
[[nodiscard]] std::string joinPath(const std::string& folder, std::string_view name);

// The name cut to a length that leaves room for what a temporary or a backup name adds, never
// inside a character of several bytes.
[[nodiscard]] std::string_view nameStem(std::string_view name);

} // namespace vexilon::linux_io
