#include "core/files/linux/posix_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace vexilon::posix {
namespace {

// Writes go out, and read-backs come in, in pieces of this size, each one checked on its own.
constexpr std::size_t kChunk = 32 * 1024;
// A file name holds at most 255 bytes; temporary and backup names add fewer than 20.
constexpr std::size_t kStemLength = 200;

} // namespace

bool readInto(int fd, std::size_t offset, std::span<std::uint8_t> bytes, FailureNote& note) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return note.fail();
        }
        if (got == 0) {
            return false; // the file ends early: it changed under the read
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

std::string FailureNote::text() const {
    return m_error == 0 ? std::string() : std::string(std::strerror(m_error));
}

std::optional<std::vector<std::uint8_t>> readRange(int fd, std::size_t offset, std::size_t count,
                                                   FailureNote& note) {
    std::vector<std::uint8_t> bytes(count);
    if (!readInto(fd, offset, bytes, note)) {
        return std::nullopt;
    }
    return bytes;
}

bool writeRange(int fd, std::size_t offset, std::span<const std::uint8_t> bytes,
                FailureNote& note) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t piece = std::min(kChunk, bytes.size() - done);
        const ssize_t put =
            ::pwrite(fd, bytes.data() + done, piece, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            return note.fail();
        }
        if (put == 0) {
            return note.fail(ENOSPC);
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool holdsAt(int fd, std::size_t offset, std::span<const std::uint8_t> bytes, FailureNote& note) {
    std::array<std::uint8_t, kChunk> back{};
    for (std::size_t done = 0; done < bytes.size(); done += kChunk) {
        const std::span<std::uint8_t> piece(back.data(), std::min(kChunk, bytes.size() - done));
        if (!readInto(fd, offset + done, piece, note) ||
            !std::equal(piece.begin(), piece.end(), bytes.begin() + done)) {
            return note.fail(EIO);
        }
    }
    return true;
}

bool hasSize(int fd, std::size_t size, FailureNote& note) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return note.fail();
    }
    return static_cast<std::size_t>(st.st_size) == size || note.fail(EIO);
}

bool syncFolder(const std::string& folder, FailureNote& note) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return note.fail();
    }
    const bool synced = ::fsync(fd) == 0 || note.fail();
    ::close(fd);
    return synced;
}

PathParts splitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string joinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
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
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return name.substr(0, cut);
}

} // namespace vexilon::posix
