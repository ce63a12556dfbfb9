#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The plain reads, writes and names the POSIX file service is built from.
namespace vexilon::posix {

// The first failure of one operation, as errno told it.
class FailureNote {
public:
    // Notes errno, unless a failure is noted already; false, for `return note.fail();`.
    bool fail() { return fail(errno); }
    bool fail(int error) {
        if (m_error == 0) {
            m_error = error;
        }
        return false;
    }
    void clear() { m_error = 0; }
    [[nodiscard]] int error() const { return m_error; }
    // The system's words for it, or the empty text.
    [[nodiscard]] std::string text() const;

private:
    int m_error = 0;
};

// Exactly bytes.size() bytes from offset into bytes; false when a read fails or the file ends
// before them.
[[nodiscard]] bool readInto(int fd, std::size_t offset, std::span<std::uint8_t> bytes,
                            FailureNote& note);
// Exactly count bytes from offset, or nothing when a read fails or the file ends before them.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
readRange(int fd, std::size_t offset, std::size_t count, FailureNote& note);
// All of the bytes at offset; a write that fails or stores nothing (a full disk) fails the whole.
[[nodiscard]] bool writeRange(int fd, std::size_t offset, std::span<const std::uint8_t> bytes,
                              FailureNote& note);
// The file holds the bytes at offset, read back through the file in pieces. Asks for no memory,
// so that it cannot fail for want of it after a commit's first write.
[[nodiscard]] bool holdsAt(int fd, std::size_t offset, std::span<const std::uint8_t> bytes,
                           FailureNote& note);
// The file's size is exactly size.
[[nodiscard]] bool hasSize(int fd, std::size_t size, FailureNote& note);

// A folder held open from the moment a name in it is checked until the last change in it: every
// name is then taken relative to this folder, whatever another program puts in its place by path.
// The path only names it to the user.
class Folder {
public:
    // The folder the path leads to; with noFollow, never through a link as its last part.
    [[nodiscard]] static std::optional<Folder> open(const std::string& path, bool noFollow,
                                                    FailureNote& note);
    // The folder name inside this one, made first (private to the user) where it is missing.
    // made tells whether it was made now; one that was made is never reached through a link.
    [[nodiscard]] std::optional<Folder> openOrMake(std::string_view name, bool& made,
                                                   FailureNote& note) const;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    [[nodiscard]] int fd() const noexcept { return m_fd; }
    [[nodiscard]] const std::string& path() const noexcept { return m_path; }
    [[nodiscard]] std::string pathOf(std::string_view name) const;
    // The entry name in this folder, never followed when it is a link; false when it is missing.
    [[nodiscard]] bool entry(const std::string& name, struct stat& status, FailureNote& note) const;
    // Makes the folder's entries durable: a rename or a new name in it survives a power loss.
    [[nodiscard]] bool sync(FailureNote& note) const;

private:
    Folder(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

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

} // namespace vexilon::posix
