#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
// Makes the folder's entries durable: a rename or a new name in it survives a power loss.
[[nodiscard]] bool syncFolder(const std::string& folder, FailureNote& note);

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
