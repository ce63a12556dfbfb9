#include "core/files/linux/posix_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vexilon::linux_io {
namespace {

// Writes go out, and read-backs come in, in pieces of this size, each one checked on its own.
constexpr std::size_t kChunk = 32 * 1024;
// A file name holds at most 255 bytes; temporary and backup names add fewer than 20.
constexpr std::size_t kStemLength = 200;

} // namespace

std::string reasonFor(int error) {
    return error == 0 ? std::string() : std::string(std::strerror(error));
}

FileResult<void> readInto(int fd, std::size_t offset, std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    // A read may return less than was asked: after 3000 of 8192 bytes the next call asks for 5192
    // at offset + 3000. An empty span succeeds without a call.
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return lastFailure();
        }
        if (got == 0) {
            return failure(0); // the file ends early: it changed under the read
        }
        done += static_cast<std::size_t>(got);
    }
    return {};
}

FileResult<std::vector<std::uint8_t>> readRange(int fd, std::size_t offset, std::size_t count) {
    // The whole count is allocated and zeroed before the first read, even when the file turns out
    // to be shorter.
    std::vector<std::uint8_t> bytes(count);
    if (FileResult<void> read = readInto(fd, offset, bytes); !read) {
        return failureOf(std::move(read));
    }
    return bytes;
}

FileResult<void> writeRange(int fd, std::size_t offset, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // If every write is taken whole, 70,000 bytes go out as 32,768, 32,768 and 4,464. A short
        // write moves done only by what was stored.
        const std::size_t piece = std::min(kChunk, bytes.size() - done);
        const ssize_t put =
            ::pwrite(fd, bytes.data() + done, piece, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // Pieces written before the failure stay in the file; nothing is rolled back here.
        if (put < 0) {
            return lastFailure();
        }
        // Zero sets no errno, so a reason is supplied; going round again could loop forever
        // without progress.
        if (put == 0) {
            return failure(ENOSPC);
        }
        done += static_cast<std::size_t>(put);
    }
    return {};
}

FileResult<void> holdsAt(int fd, std::size_t offset, std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, kChunk> back{};
    // done steps by the full chunk even when the last piece is shorter: 40,000 bytes are checked
    // as 32,768 and 7,232, then done is 65,536 and the loop ends.
    for (std::size_t done = 0; done < bytes.size(); done += kChunk) {
        const std::span<std::uint8_t> piece(back.data(), std::min(kChunk, bytes.size() - done));
        FileResult<void> read = readInto(fd, offset + done, piece);
        // A read that failed says why; one that ended early or found other bytes is an I/O error.
        if (!read && read.error().code != 0) {
            return read;
        }
        if (!read || !std::ranges::equal(piece, bytes.subspan(done, piece.size()))) {
            return failure(EIO);
        }
    }
    return {};
}

FileResult<void> writeDurably(int fd, std::span<const std::uint8_t> content) {
    if (FileResult<void> written = writeRange(fd, 0, content); !written) {
        return written;
    }
    if (::fsync(fd) != 0) {
        return lastFailure();
    }
    return holdsAt(fd, 0, content);
}

FileResult<void> hasSize(int fd, std::size_t size) {
    const FileResult<struct stat> status = statusOf(fd);
    if (!status) {
        return Unexpected(status.error());
    }
    // A longer file fails too, which holdsAt cannot notice because it stops at the end of its
    // bytes.
    if (static_cast<std::size_t>(status->st_size) != size) {
        return failure(EIO);
    }
    return {};
}

FileResult<struct stat> statusOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return lastFailure();
    }
    return status;
}

Folder::~Folder() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

Folder::Folder(Folder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

Folder& Folder::operator=(Folder&& other) noexcept {
    // Without this test, a folder moved onto itself would close its descriptor and keep the dead
    // number.
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

std::string Folder::pathOf(std::string_view name) const {
    return joinPath(m_path, name);
}

FileResult<struct stat> Folder::entry(const std::string& name) const {
    struct stat status {};
    if (::fstatat(m_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return lastFailure();
    }
    return status;
}

FileResult<void> Folder::sync() const {
    if (::fsync(m_fd) != 0) {
        return lastFailure();
    }
    return {};
}

PathParts splitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    // "/a" gives "/" and "a", "a/b" gives "a" and "b", and "a/" gives "a" with an empty name.
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string joinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    // "/" and "a" join to "/a", not "//a". An empty folder would also give "/a", a path at the
    // root.
    if (!path.ends_with('/')) {
        path += '/';
    }
    path += name;
    return path;
}

std::string_view nameStem(std::string_view name) {
    if (name.size() <= kStemLength) {
        return name;
    }
    std::size_t cut = kStemLength;
    // name[cut] is the first byte dropped; in UTF-8 the form 10xxxxxx means the cut falls inside a
    // character. With a three-byte character at bytes 199 to 201, cut steps from 200 to 199 and
    // the whole character goes.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return name.substr(0, cut);
}

} // namespace vexilon::linux_io
