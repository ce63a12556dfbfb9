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
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>
#include <utility>

// The Linux calls of the file layer live in core/files/linux/, the calls on the process itself
// in process_streams.cpp; another platform's service stands beside them in core/files/.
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
// backupcopy=auto chooses: one link, and a new file that can be given the old one's owner, mode,
// extended attributes and inode flags. The content goes to the new file, unnamed until complete,
// durable and verified, and one rename in the held folder puts it in place; on a failure the old
// file is untouched.
Replaced replaceThroughNewFile(int held, const struct stat& status, const posix::Folder& folder,
                               const std::string& name, const posix::NewFile::StillLeads& leads,
                               std::span<const std::uint8_t> content, FailureNote& note) {
    if (status.st_nlink != 1) {
        return Replaced::CannotKeep; // a rename would leave the other names on the old content
    }
    // Why the route cannot be taken is no failure of the patch; only its own steps' reasons count.
    FailureNote setUp;
    std::optional<posix::NewFile> file =
        posix::NewFile::create(folder, posix::nameStem(name), setUp);
    if (!file || !posix::copyTraits(held, status, file->fd(), setUp)) {
        return Replaced::CannotKeep;
    }
    if (!fill(*file, content, note)) {
        return Replaced::Failed;
    }
    FailureNote renaming;
    if (!file->replaceChecked(name, status, leads, renaming)) {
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
    (void)folder.sync(ignored);
    return Replaced::Done;
}

// A sticky folder that everyone may write, such as /tmp, where the kernel's protections
// (fs.protected_symlinks, fs.protected_regular) follow a link, or open an existing file to write
// into, only for its owner or the folder's: anyone else could have planted it there. Held to
// here whatever the system's setting, as Debian and Ubuntu set them.
bool plantedInSharedFolder(const posix::Folder& folder, uid_t owner, FailureNote& note) {
    struct stat status {};
    if (::fstat(folder.fd(), &status) != 0) {
        return !note.fail();
    }
    const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
    return shared && owner != ::geteuid() && owner != status.st_uid && !note.fail(EACCES);
}

// Where an output goes: the folder, held open, the name in it, and the file there now, if any.
struct OutputPlace {
    posix::Folder folder;
    std::string name;
    std::optional<struct stat> existing;
};

std::optional<OutputPlace> placeOfFile(posix::Folder folder, const std::string& name,
                                       const struct stat& existing, FailureNote& note) {
    if (!S_ISREG(existing.st_mode)) {
        note.fail(S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
        return std::nullopt;
    }
    if (plantedInSharedFolder(folder, existing.st_uid, note)) {
        return std::nullopt;
    }
    return OutputPlace{std::move(folder), name, existing};
}

// The file that a link leads to, as the kernel follows it, in its own folder held open.
std::optional<OutputPlace> placeOfTarget(posix::Folder folder, const std::string& name,
                                         FailureNote& note) {
    const int target = ::openat(folder.fd(), name.c_str(), O_PATH | O_CLOEXEC);
    if (target < 0) {
        if (errno == ENOENT) {
            // A link that leads nowhere is replaced by the file itself.
            return OutputPlace{std::move(folder), name, std::nullopt};
        }
        note.fail();
        return std::nullopt;
    }
    struct stat status {};
    std::string resolved(4096, '\0');
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(target)).c_str(),
                                      resolved.data(), resolved.size());
    const bool known = ::fstat(target, &status) == 0 && length > 0 &&
                       static_cast<std::size_t>(length) < resolved.size();
    ::close(target);
    if (!known) {
        note.fail();
        return std::nullopt;
    }
    resolved.resize(static_cast<std::size_t>(length));
    const posix::PathParts parts = posix::splitPath(resolved);
    std::optional<posix::Folder> held = posix::Folder::open(parts.folder, true, note);
    struct stat there {};
    if (!held || !held->entry(parts.name, there, note)) {
        return std::nullopt;
    }
    if (!posix::sameFile(there, status)) {
        note.fail(EAGAIN); // the link was changed while it was followed
        return std::nullopt;
    }
    return placeOfFile(std::move(*held), parts.name, status, note);
}

// Where the output named by path goes: the file of that name, or the one a link of that name
// leads to, which stays a link; never where the kernel would refuse to write.
std::optional<OutputPlace> outputPlace(const std::string& path, FailureNote& note) {
    const posix::PathParts parts = posix::splitPath(path);
    std::optional<posix::Folder> folder = posix::Folder::open(parts.folder, false, note);
    if (!folder) {
        return std::nullopt;
    }
    struct stat entry {};
    FailureNote lookup;
    if (!folder->entry(parts.name, entry, lookup)) {
        if (lookup.error() != ENOENT) {
            note.fail(lookup.error());
            return std::nullopt;
        }
        return OutputPlace{std::move(*folder), parts.name, std::nullopt};
    }
    if (!S_ISLNK(entry.st_mode)) {
        return placeOfFile(std::move(*folder), parts.name, entry, note);
    }
    if (plantedInSharedFolder(*folder, entry.st_uid, note)) {
        return std::nullopt;
    }
    return placeOfTarget(std::move(*folder), parts.name, note);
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
        try {
            return posix::readRange(m_fd, 0, static_cast<std::size_t>(expected), *m_note);
        } catch (const std::bad_alloc&) {
            m_note->fail(ENOMEM); // the reason the caller's message gives
            throw;
        }
    }

    std::optional<RomImage> readImage() override {
        const std::int64_t expected = size();
        if (expected < 0) {
            return std::nullopt;
        }
        const auto count = static_cast<std::size_t>(expected);
        std::unique_ptr<std::uint8_t[]> bytes;
        try {
            bytes = std::make_unique_for_overwrite<std::uint8_t[]>(count);
        } catch (const std::bad_alloc&) {
            m_note->fail(ENOMEM);
            throw;
        }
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
        // A symbolic link stays a link: the folder of its target is held, and the file replaced
        // there. From here on every name is taken in that folder, never by path again.
        const auto target = resolvedPath(m_path, *m_note);
        if (!target) {
            return false;
        }
        const posix::PathParts parts = posix::splitPath(*target);
        const std::optional<posix::Folder> folder =
            posix::Folder::open(parts.folder, true, *m_note);
        struct stat held {};
        if (!folder || ::fstat(m_fd, &held) != 0) {
            return m_note->fail();
        }
        // The name leads to the file, both in the held folder and as the user gave it: only then
        // is the file named the one patched.
        const auto leadsTo = [&](const struct stat& expected) {
            FailureNote ignored;
            struct stat inFolder {};
            struct stat byName {};
            return folder->entry(parts.name, inFolder, ignored) &&
                   posix::sameFile(inFolder, expected) && ::stat(m_path.c_str(), &byName) == 0 &&
                   posix::sameFile(byName, expected);
        };
        if (!leadsTo(held)) {
            // The name no longer leads to the file this action holds; replacing it would write
            // into some other file.
            return false;
        }
        switch (replaceThroughNewFile(m_fd, held, *folder, parts.name, leadsTo, content, *m_note)) {
        case Replaced::Done:
            return true;
        case Replaced::Failed:
            return false;
        case Replaced::CannotKeep:
            break;
        }
        posix::InPlaceResult result = posix::commitInPlace(
            m_fd, *folder, parts.name, [&] { return leadsTo(held); }, content, *m_note);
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

// How long an open waits for another holder of the file, such as a second run of the tool that is
// about to finish, before it gives up.
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockRetry = std::chrono::milliseconds(25);

// Takes the lock, trying again while another holder keeps it, up to kLockWait; errno says why not.
bool lockWithin(int fd, int operation) {
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
}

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
        std::optional<OutputPlace> place = outputPlace(path, *m_note);
        if (!place) {
            return false;
        }
        const std::optional<struct stat>& existing = place->existing;
        // A file that is new gets what any new file in the folder gets: the umask's permissions,
        // or those of the folder's default ACL.
        std::optional<posix::NewFile> file = posix::NewFile::create(
            place->folder, posix::nameStem(place->name), *m_note, existing ? 0600 : 0666);
        if (!file) {
            return false; // no other route: a part of a new file is never left
        }
        if (existing) {
            // Keeps the owner when a privileged user writes over another's file; otherwise it
            // cannot be had and the writer owns the new file.
            (void)::fchown(file->fd(), existing->st_uid, existing->st_gid);
            if (::fchmod(file->fd(), existing->st_mode & 07777) != 0) {
                return m_note->fail();
            }
        }
        if (!fill(*file, content, *m_note) || !file->replace(place->name, *m_note)) {
            return false;
        }
        FailureNote ignored;
        (void)place->folder.sync(ignored);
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
        // patches, never overlap.
        if (access != Access::UnlockedRead && !lockWithin(fd, writable ? LOCK_EX : LOCK_SH)) {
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
