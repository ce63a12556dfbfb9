#include "core/flows/posix_file_service.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// Every POSIX call of the program lives in this file; a Windows service can stand beside it.
namespace vexilon {
namespace {

// Writes go out in pieces of this size, each one checked on its own.
constexpr std::size_t kWriteChunk = 32 * 1024;

void fillStatus(const struct stat& st, PosixFileStatus& status) {
    status.size = static_cast<std::int64_t>(st.st_size);
    status.permissions = static_cast<std::uint32_t>(st.st_mode & 07777);
    status.regular = S_ISREG(st.st_mode);
    status.folder = S_ISDIR(st.st_mode);
    status.device = static_cast<std::uint64_t>(st.st_dev);
    status.inode = static_cast<std::uint64_t>(st.st_ino);
    status.owner = static_cast<std::uint32_t>(st.st_uid);
    status.group = static_cast<std::uint32_t>(st.st_gid);
}

using SharedCalls = std::shared_ptr<const PosixCalls>;
// The system's reason for the last failure, shared by the service and the files it opened.
using SharedReason = std::shared_ptr<std::string>;

// Notes errno's words, when the failed call set one, and hands back the failure.
bool noteFailure(std::string& reason) {
    if (errno != 0) {
        reason = std::strerror(errno);
    }
    return false;
}

// Reads from offset 0 until count bytes or the end of the file; nothing when a read fails.
std::optional<std::vector<std::uint8_t>> readAt(const PosixCalls& calls, int fd,
                                                std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::size_t done = 0;
    while (done < count) {
        const std::ptrdiff_t got =
            calls.pread(fd, bytes.data() + done, count - done, static_cast<std::int64_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

// A write that delivers fewer bytes goes on with the rest; one that fails or delivers nothing
// (a full disk) fails the whole.
bool writeAll(const PosixCalls& calls, int fd, std::span<const std::uint8_t> content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const std::size_t piece = std::min(kWriteChunk, content.size() - done);
        const std::ptrdiff_t put =
            calls.pwrite(fd, content.data() + done, piece, static_cast<std::int64_t>(done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// The file holds exactly the content, read back through the file itself.
bool holdsExactly(const PosixCalls& calls, int fd, std::span<const std::uint8_t> content) {
    const auto back = readAt(calls, fd, content.size() + 1);
    return back && std::equal(back->begin(), back->end(), content.begin(), content.end());
}

void syncFolder(const PosixCalls& calls, const std::string& folder) {
    const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0) {
        // The new content is already in place and verified by now; a folder that cannot be
        // synced only leaves the rename less durable, so its result does not undo the commit.
        (void)calls.fsync(fd);
        (void)calls.close(fd);
    }
}

struct PathParts {
    std::string folder;
    std::string name;
};

PathParts splitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

enum class Replaced { Done, NoTempFile, Failed };

struct Ownership {
    std::uint32_t permissions;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> owner;
};

// Writes the content to a new file beside target and renames it over target once it is durable
// and verified; on every failure the temporary file is removed and target is untouched.
Replaced replaceThroughTempFile(const PosixCalls& calls, const std::string& target,
                                std::span<const std::uint8_t> content, const Ownership& ownership) {
    const PathParts parts = splitPath(target);
    std::string temp =
        parts.folder + (parts.folder.ends_with('/') ? "" : "/") + "." + parts.name + ".XXXXXX";
    const int fd = calls.mkstemp(temp.data());
    if (fd < 0) {
        return Replaced::NoTempFile;
    }
    if (ownership.owner) {
        // Keeps the owner when a privileged user patches another's file; otherwise a no-op.
        (void)calls.fchown(fd, ownership.owner->first, ownership.owner->second);
    }
    bool ok = calls.fchmod(fd, ownership.permissions) == 0 && writeAll(calls, fd, content) &&
              calls.fsync(fd) == 0 && holdsExactly(calls, fd, content);
    // Closing is where a file system reports writes it had deferred, so it is checked too.
    ok = calls.close(fd) == 0 && ok;
    ok = ok && calls.rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        (void)calls.unlink(temp.c_str());
        return Replaced::Failed;
    }
    syncFolder(calls, parts.folder);
    return Replaced::Done;
}

class PosixRomFile final : public RomFile {
public:
    PosixRomFile(SharedCalls calls, SharedReason reason, int fd, std::string path, bool writable)
        : m_calls(std::move(calls)), m_reason(std::move(reason)), m_fd(fd), m_path(std::move(path)),
          m_writable(writable) {}
    ~PosixRomFile() override { (void)m_calls->close(m_fd); }
    PosixRomFile(const PosixRomFile&) = delete;
    PosixRomFile& operator=(const PosixRomFile&) = delete;

    std::int64_t size() override {
        PosixFileStatus status;
        return m_calls->fstat(m_fd, status) == 0 ? status.size : -1;
    }

    std::optional<std::vector<std::uint8_t>> readWhole() override {
        const std::int64_t expected = size();
        if (expected < 0) {
            return std::nullopt;
        }
        errno = 0;
        auto bytes = readAt(*m_calls, m_fd, static_cast<std::size_t>(expected));
        if (!bytes || bytes->size() != static_cast<std::size_t>(expected)) {
            noteFailure(*m_reason);
            return std::nullopt;
        }
        return bytes;
    }

    bool commit(std::span<const std::uint8_t> content) override {
        errno = 0;
        return commitAndNote(content) || noteFailure(*m_reason);
    }

private:
    bool commitAndNote(std::span<const std::uint8_t> content) {
        if (!m_writable) {
            return false;
        }
        // A symbolic link stays a link: its target is the file replaced.
        const auto target = m_calls->realpath(m_path.c_str());
        PosixFileStatus named;
        PosixFileStatus held;
        if (!target || m_calls->stat(target->c_str(), named) != 0 ||
            m_calls->fstat(m_fd, held) != 0 || named.device != held.device ||
            named.inode != held.inode) {
            // The name no longer leads to the file this action holds; replacing it would write
            // into some other file.
            return false;
        }
        const Ownership ownership{held.permissions, std::pair{held.owner, held.group}};
        switch (replaceThroughTempFile(*m_calls, *target, content, ownership)) {
        case Replaced::Done:
            return true;
        case Replaced::Failed:
            return false;
        case Replaced::NoTempFile:
            break;
        }
        return commitInPlace(content);
    }

    // Where no file can be made beside the ROM (a folder without write access), the content goes
    // through the handle itself; on a failure the bytes read beforehand are put back.
    bool commitInPlace(std::span<const std::uint8_t> content) {
        const std::int64_t oldSize = size();
        if (oldSize < 0) {
            return false;
        }
        const auto original = readAt(*m_calls, m_fd, static_cast<std::size_t>(oldSize));
        if (!original || original->size() != static_cast<std::size_t>(oldSize)) {
            return false;
        }
        if (writeWhole(content)) {
            return true;
        }
        (void)writeWhole(*original);
        return false;
    }

    bool writeWhole(std::span<const std::uint8_t> content) {
        const auto length = static_cast<std::int64_t>(content.size());
        return writeAll(*m_calls, m_fd, content) &&
               (size() == length || m_calls->ftruncate(m_fd, length) == 0) &&
               m_calls->fsync(m_fd) == 0 && holdsExactly(*m_calls, m_fd, content);
    }

    SharedCalls m_calls;
    SharedReason m_reason;
    int m_fd;
    std::string m_path;
    bool m_writable;
};

class PosixFileService final : public FileService {
public:
    explicit PosixFileService(PosixCalls calls)
        : m_calls(std::make_shared<const PosixCalls>(std::move(calls))),
          m_reason(std::make_shared<std::string>()) {}

    std::int64_t sizeByName(const std::string& path) override {
        m_reason->clear();
        PosixFileStatus status;
        errno = 0;
        if (path.empty() || m_calls->stat(path.c_str(), status) != 0) {
            noteFailure(*m_reason);
            return -1;
        }
        return status.folder ? -2 : status.size;
    }

    std::unique_ptr<RomFile> openForReading(const std::string& path) override {
        return open(path, Access::SharedRead);
    }

    std::unique_ptr<RomFile> openForReadWrite(const std::string& path) override {
        return open(path, Access::ExclusiveWrite);
    }

    std::unique_ptr<RomFile> openDocument(const std::string& path) override {
        return open(path, Access::UnlockedRead);
    }

    bool writeNewFile(const std::string& path, std::span<const std::uint8_t> content) override {
        m_reason->clear();
        errno = 0;
        return writeNewFileAndNote(path, content) || noteFailure(*m_reason);
    }

    std::string systemReason() const override { return *m_reason; }

private:
    enum class Access { SharedRead, UnlockedRead, ExclusiveWrite };

    bool writeNewFileAndNote(const std::string& path, std::span<const std::uint8_t> content) {
        if (path.empty()) {
            return false;
        }
        const std::string target = m_calls->realpath(path.c_str()).value_or(path);
        Ownership ownership{0, std::nullopt};
        PosixFileStatus existing;
        if (m_calls->stat(target.c_str(), existing) == 0) {
            if (!existing.regular) {
                errno = EISDIR;
                return false;
            }
            ownership = {existing.permissions, std::pair{existing.owner, existing.group}};
        } else {
            ownership.permissions = 0666u & ~currentUmask();
        }
        return replaceThroughTempFile(*m_calls, target, content, ownership) == Replaced::Done;
    }

    std::unique_ptr<RomFile> open(const std::string& path, Access access) {
        m_reason->clear();
        errno = 0;
        auto file = openAndNote(path, access);
        if (!file) {
            noteFailure(*m_reason);
        }
        return file;
    }

    std::unique_ptr<RomFile> openAndNote(const std::string& path, Access access) {
        if (path.empty()) {
            return nullptr;
        }
        const bool writable = access == Access::ExclusiveWrite;
        // O_NONBLOCK keeps a FIFO from blocking the open; regular files ignore it.
        const int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        const int fd = m_calls->open(path.c_str(), flags, 0);
        if (fd < 0) {
            return nullptr;
        }
        auto file = std::make_unique<PosixRomFile>(m_calls, m_reason, fd, path, writable);
        // Readers share the file; a writer holds it alone, so a patch and a view, or two
        // patches, never overlap. Another holder makes the open fail instead of waiting.
        if (access != Access::UnlockedRead &&
            m_calls->flock(fd, (writable ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            return nullptr;
        }
        PosixFileStatus status;
        if (m_calls->fstat(fd, status) != 0) {
            return nullptr;
        }
        if (!status.regular) {
            errno = status.folder ? EISDIR : EINVAL;
            return nullptr;
        }
        return file;
    }

    static std::uint32_t currentUmask() {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<std::uint32_t>(mask);
    }

    SharedCalls m_calls;
    SharedReason m_reason;
};

} // namespace

PosixCalls systemPosixCalls() {
    PosixCalls calls;
    calls.open = [](const char* path, int flags, unsigned mode) {
        return ::open(path, flags, static_cast<mode_t>(mode));
    };
    calls.close = [](int fd) { return ::close(fd); };
    calls.flock = [](int fd, int operation) { return ::flock(fd, operation); };
    calls.fstat = [](int fd, PosixFileStatus& status) {
        struct stat st {};
        const int result = ::fstat(fd, &st);
        if (result == 0) {
            fillStatus(st, status);
        }
        return result;
    };
    calls.stat = [](const char* path, PosixFileStatus& status) {
        struct stat st {};
        const int result = ::stat(path, &st);
        if (result == 0) {
            fillStatus(st, status);
        }
        return result;
    };
    calls.pread = [](int fd, void* buffer, std::size_t count, std::int64_t offset) {
        return static_cast<std::ptrdiff_t>(::pread(fd, buffer, count, static_cast<off_t>(offset)));
    };
    calls.pwrite = [](int fd, const void* buffer, std::size_t count, std::int64_t offset) {
        return static_cast<std::ptrdiff_t>(::pwrite(fd, buffer, count, static_cast<off_t>(offset)));
    };
    calls.fsync = [](int fd) { return ::fsync(fd); };
    calls.ftruncate = [](int fd, std::int64_t length) {
        return ::ftruncate(fd, static_cast<off_t>(length));
    };
    calls.mkstemp = [](char* pattern) { return ::mkstemp(pattern); };
    calls.fchmod = [](int fd, unsigned permissions) {
        return ::fchmod(fd, static_cast<mode_t>(permissions));
    };
    calls.fchown = [](int fd, std::uint32_t owner, std::uint32_t group) {
        return ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group));
    };
    calls.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    calls.unlink = [](const char* path) { return ::unlink(path); };
    calls.realpath = [](const char* path) -> std::optional<std::string> {
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path, nullptr), &std::free);
        if (!resolved) {
            return std::nullopt;
        }
        return std::string(resolved.get());
    };
    return calls;
}

std::unique_ptr<FileService> makePosixFileService(PosixCalls calls) {
    return std::make_unique<PosixFileService>(std::move(calls));
}

std::unique_ptr<FileService> makePlatformFileService() {
    return makePosixFileService(systemPosixCalls());
}

} // namespace vexilon
