#include "core/files/file_service.h"

#include "core/files/linux/file_traits.h"
#include "core/files/linux/in_place_commit.h"
#include "core/files/linux/new_file.h"
#include "core/files/linux/posix_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <utility>

// Every POSIX call of the program lives in the files of this service; a Windows service can stand
// beside it.
namespace vexilon {
namespace {

using posix::FailureNote;

// The canonical path with every symbolic link resolved, or nothing when it names nothing.
std::optional<std::string> resolvedPath(const std::string& path, FailureNote& note) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) {
        note.fail();
        return std::nullopt;
    }
    return std::string(resolved.get());
}

// Writes the content whole into the new file, syncs it and reads it back.
bool fill(const posix::NewFile& file, std::span<const std::uint8_t> content, FailureNote& note) {
    return posix::writeRange(file.fd(), 0, content, note) &&
           (::fsync(file.fd()) == 0 || note.fail()) && posix::holdsAt(file.fd(), 0, content, note);
}

enum class Replaced { Done, Failed, CannotKeep };

// The rename route, taken only where it keeps everything about the file, as vim's
// backupcopy=auto chooses: one link, and a new file that can be given the old one's owner, mode
// and extended attributes. The content goes to the new file, unnamed until complete, durable and
// verified, and one rename puts it in place; on a failure the old file is untouched.
Replaced replaceThroughNewFile(int held, const struct stat& status, const std::string& target,
                               std::span<const std::uint8_t> content, FailureNote& note) {
    if (status.st_nlink != 1) {
        return Replaced::CannotKeep; // a rename would leave the other names on the old content
    }
    // Why the route cannot be taken is no failure of the patch; only its own steps' reasons count.
    FailureNote setUp;
    const posix::PathParts parts = posix::splitPath(target);
    std::optional<posix::NewFile> file =
        posix::NewFile::create(parts.folder, posix::nameStem(parts.name), setUp);
    if (!file || !posix::copyTraits(held, status, file->fd(), setUp)) {
        return Replaced::CannotKeep;
    }
    if (!fill(*file, content, note)) {
        return Replaced::Failed;
    }
    FailureNote renaming;
    if (!file->replace(target, renaming)) {
        // A file mounted on its own name, as a container is given one, takes no rename over it;
        // its content can still be rewritten.
        if (renaming.error() == EBUSY) {
            return Replaced::CannotKeep;
        }
        note.fail(renaming.error());
        return Replaced::Failed;
    }
    // The new content is in place and verified by now; a folder that cannot be synced only
    // leaves the rename less durable, so its result does not undo the commit.
    FailureNote ignored;
    (void)posix::syncFolder(parts.folder, ignored);
    return Replaced::Done;
}

class PosixRomFile final : public RomFile {
public:
    PosixRomFile(std::shared_ptr<FailureNote> note, int fd, std::string path, bool writable)
        : m_note(std::move(note)), m_fd(fd), m_path(std::move(path)), m_writable(writable) {}
    ~PosixRomFile() override { ::close(m_fd); }
    PosixRomFile(const PosixRomFile&) = delete;
    PosixRomFile& operator=(const PosixRomFile&) = delete;

    std::int64_t size() override {
        struct stat status {};
        if (::fstat(m_fd, &status) != 0) {
            m_note->fail();
            return -1;
        }
        return static_cast<std::int64_t>(status.st_size);
    }

    std::optional<std::vector<std::uint8_t>> readWhole() override {
        const std::int64_t expected = size();
        if (expected < 0) {
            return std::nullopt;
        }
        return posix::readRange(m_fd, 0, static_cast<std::size_t>(expected), *m_note);
    }

    std::optional<RomImage> readImage() override {
        const std::int64_t expected = size();
        if (expected < 0) {
            return std::nullopt;
        }
        const auto count = static_cast<std::size_t>(expected);
        auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(count);
        if (!posix::readInto(m_fd, 0, {bytes.get(), count}, *m_note)) {
            return std::nullopt;
        }
        return RomImage(std::move(bytes), count);
    }

    bool commit(std::span<const std::uint8_t> content) override {
        m_originalKeptIn.clear();
        m_stopsUntilTold.reset();
        if (!m_writable) {
            return m_note->fail(EBADF);
        }
        try {
            return commitChecked(content);
        } catch (const std::bad_alloc&) {
            // Only the reads before the first write ask for memory.
            return m_note->fail(ENOMEM);
        }
    }

    std::string originalKeptIn() const override { return m_originalKeptIn; }

private:
    bool commitChecked(std::span<const std::uint8_t> content) {
        // A symbolic link stays a link: its target is the file replaced.
        const auto target = resolvedPath(m_path, *m_note);
        struct stat named {};
        struct stat held {};
        if (!target || ::stat(target->c_str(), &named) != 0 || ::fstat(m_fd, &held) != 0) {
            return m_note->fail();
        }
        if (named.st_dev != held.st_dev || named.st_ino != held.st_ino) {
            // The name no longer leads to the file this action holds; replacing it would write
            // into some other file.
            return false;
        }
        switch (replaceThroughNewFile(m_fd, held, *target, content, *m_note)) {
        case Replaced::Done:
            return true;
        case Replaced::Failed:
            return false;
        case Replaced::CannotKeep:
            break;
        }
        posix::InPlaceResult result = posix::commitInPlace(m_fd, *target, content, *m_note);
        m_originalKeptIn = std::move(result.originalKeptIn);
        if (result.stopsUntilTold) {
            m_stopsUntilTold.emplace(std::move(*result.stopsUntilTold));
        }
        return result.committed;
    }

    std::shared_ptr<FailureNote> m_note;
    int m_fd;
    std::string m_path;
    bool m_writable;
    std::string m_originalKeptIn;
    // Held with the file, so that the user hears where the original is before a stop ends it all.
    std::optional<posix::StopsDeferred> m_stopsUntilTold;
};

class PosixFileService final : public FileService {
public:
    std::int64_t sizeByName(const std::string& path) override {
        m_note->clear();
        struct stat status {};
        if (path.empty() || ::stat(path.c_str(), &status) != 0) {
            m_note->fail(path.empty() ? 0 : errno);
            return -1;
        }
        return S_ISDIR(status.st_mode) ? -2 : static_cast<std::int64_t>(status.st_size);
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
        m_note->clear();
        if (path.empty()) {
            return false;
        }
        FailureNote unresolved;
        const std::string target = resolvedPath(path, unresolved).value_or(path);
        struct stat existing {};
        const bool exists = ::stat(target.c_str(), &existing) == 0;
        if (exists && !S_ISREG(existing.st_mode)) {
            return m_note->fail(S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
        }
        const posix::PathParts parts = posix::splitPath(target);
        // A file that is new gets what any new file in the folder gets: the umask's permissions,
        // or those of the folder's default ACL.
        std::optional<posix::NewFile> file = posix::NewFile::create(
            parts.folder, posix::nameStem(parts.name), *m_note, exists ? 0600 : 0666);
        if (!file) {
            return false; // no other route: a part of a new file is never left
        }
        if (exists) {
            // Keeps the owner when a privileged user writes over another's file; otherwise it
            // cannot be had and the writer owns the new file.
            (void)::fchown(file->fd(), existing.st_uid, existing.st_gid);
            if (::fchmod(file->fd(), existing.st_mode & 07777) != 0) {
                return m_note->fail();
            }
        }
        if (!fill(*file, content, *m_note) || !file->replace(target, *m_note)) {
            return false;
        }
        FailureNote ignored;
        (void)posix::syncFolder(parts.folder, ignored);
        return true;
    }

    std::string systemReason() const override { return m_note->text(); }

private:
    enum class Access { SharedRead, UnlockedRead, ExclusiveWrite };

    std::unique_ptr<RomFile> open(const std::string& path, Access access) {
        m_note->clear();
        if (path.empty()) {
            return nullptr;
        }
        const bool writable = access == Access::ExclusiveWrite;
        // O_NONBLOCK keeps a FIFO from blocking the open; regular files ignore it.
        const int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        const int fd = ::open(path.c_str(), flags);
        if (fd < 0) {
            m_note->fail();
            return nullptr;
        }
        auto file = std::make_unique<PosixRomFile>(m_note, fd, path, writable);
        // Readers share the file; a writer holds it alone, so a patch and a view, or two
        // patches, never overlap. Another holder makes the open fail instead of waiting.
        if (access != Access::UnlockedRead &&
            ::flock(fd, (writable ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            m_note->fail();
            return nullptr;
        }
        struct stat status {};
        if (::fstat(fd, &status) != 0) {
            m_note->fail();
            return nullptr;
        }
        if (!S_ISREG(status.st_mode)) {
            m_note->fail(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
            return nullptr;
        }
        return file;
    }

    std::shared_ptr<FailureNote> m_note = std::make_shared<FailureNote>();
};

} // namespace

std::unique_ptr<FileService> makePlatformFileService() {
    return std::make_unique<PosixFileService>();
}

} // namespace vexilon
