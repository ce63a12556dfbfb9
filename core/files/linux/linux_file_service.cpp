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

using posix::failure;
using posix::failureOf;
using posix::lastFailure;

// The canonical path with every symbolic link resolved; fails when it names nothing.
FileResult<std::string> resolvedPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) {
        return lastFailure();
    }
    return std::string(resolved.get());
}

// Writes the content whole into the new file, syncs it and reads it back.
FileResult<void> fill(const posix::NewFile& file, std::span<const std::uint8_t> content) {
    if (FileResult<void> written = posix::writeRange(file.fd(), 0, content); !written) {
        return written;
    }
    if (::fsync(file.fd()) != 0) {
        return lastFailure();
    }
    return posix::holdsAt(file.fd(), 0, content);
}

// The rename route did not fit the file; the commit goes on in place.
struct CannotKeep {};

// The rename route, taken only where it keeps everything about the file, as vim's
// backupcopy=auto chooses: one link, and a new file that can be given the old one's owner, mode,
// extended attributes and inode flags. The content goes to the new file, unnamed until complete,
// durable and verified, and one rename in the held folder puts it in place; on a failure the old
// file is untouched.
Expected<FileResult<void>, CannotKeep>
replaceThroughNewFile(int held, const struct stat& status, const posix::Folder& folder,
                      const std::string& name, const posix::NewFile::StillLeads& leads,
                      std::span<const std::uint8_t> content) {
    if (status.st_nlink != 1) {
        return Unexpected(CannotKeep{}); // a rename would leave the other names on the old content
    }
    // Why the route cannot be taken is no failure of the patch; only its own steps' reasons count.
    FileResult<posix::NewFile> file = posix::NewFile::create(folder, posix::nameStem(name));
    if (!file || !posix::copyTraits(held, status, file->fd())) {
        return Unexpected(CannotKeep{});
    }
    if (FileResult<void> filled = fill(*file, content); !filled) {
        return filled;
    }
    if (FileResult<void> renamed = file->replaceChecked(name, status, leads); !renamed) {
        // A file mounted on its own name, as a container is given one, takes no rename over it;
        // its content can still be rewritten.
        if (renamed.error().code == EBUSY) {
            return Unexpected(CannotKeep{});
        }
        return renamed;
    }
    // The new content is in place and verified by now; a folder that cannot be synced only
    // leaves the rename less durable, so its result does not undo the commit.
    (void)folder.sync();
    return FileResult<void>();
}

// A sticky folder that everyone may write, such as /tmp, where the kernel's protections
// (fs.protected_symlinks, fs.protected_regular) follow a link, or open an existing file to write
// into, only for its owner or the folder's: anyone else could have planted it there. Held to
// here whatever the system's setting, as Debian and Ubuntu set them. Fails with EACCES for a
// file or link planted there.
FileResult<void> refusePlantedInSharedFolder(const posix::Folder& folder, uid_t owner) {
    const FileResult<struct stat> status = posix::statusOf(folder.fd());
    if (!status) {
        return {};
    }
    const bool shared = (status->st_mode & S_ISVTX) != 0 && (status->st_mode & S_IWOTH) != 0;
    if (shared && owner != ::geteuid() && owner != status->st_uid) {
        return failure(EACCES);
    }
    return {};
}

// Where an output goes: the folder, held open, the name in it, and the file there now, if any.
struct OutputPlace {
    posix::Folder folder;
    std::string name;
    std::optional<struct stat> existing;
};

FileResult<OutputPlace> placeOfFile(posix::Folder folder, const std::string& name,
                                    const struct stat& existing) {
    if (!S_ISREG(existing.st_mode)) {
        return failure(S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
    }
    if (FileResult<void> own = refusePlantedInSharedFolder(folder, existing.st_uid); !own) {
        return failureOf(std::move(own));
    }
    return OutputPlace{std::move(folder), name, existing};
}

// The file that a link leads to, as the kernel follows it, in its own folder held open.
FileResult<OutputPlace> placeOfTarget(posix::Folder folder, const std::string& name) {
    const int target = ::openat(folder.fd(), name.c_str(), O_PATH | O_CLOEXEC);
    if (target < 0) {
        if (errno == ENOENT) {
            // A link that leads nowhere is replaced by the file itself.
            return OutputPlace{std::move(folder), name, std::nullopt};
        }
        return lastFailure();
    }
    struct stat status {};
    std::string resolved(4096, '\0');
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(target)).c_str(),
                                      resolved.data(), resolved.size());
    const bool known = ::fstat(target, &status) == 0 && length > 0 &&
                       static_cast<std::size_t>(length) < resolved.size();
    const int error = errno;
    ::close(target);
    if (!known) {
        return failure(error);
    }
    resolved.resize(static_cast<std::size_t>(length));
    const posix::PathParts parts = posix::splitPath(resolved);
    FileResult<posix::Folder> held = posix::Folder::open(parts.folder, true);
    if (!held) {
        return failureOf(std::move(held));
    }
    const FileResult<struct stat> there = held->entry(parts.name);
    if (!there) {
        return Unexpected(there.error());
    }
    if (!posix::sameFile(*there, status)) {
        return failure(EAGAIN); // the link was changed while it was followed
    }
    return placeOfFile(std::move(*held), parts.name, status);
}

// Where the output named by path goes: the file of that name, or the one a link of that name
// leads to, which stays a link; never where the kernel would refuse to write.
FileResult<OutputPlace> outputPlace(const std::string& path) {
    const posix::PathParts parts = posix::splitPath(path);
    FileResult<posix::Folder> folder = posix::Folder::open(parts.folder, false);
    if (!folder) {
        return failureOf(std::move(folder));
    }
    const FileResult<struct stat> entry = folder->entry(parts.name);
    if (!entry) {
        if (entry.error().code != ENOENT) {
            return Unexpected(entry.error());
        }
        return OutputPlace{std::move(*folder), parts.name, std::nullopt};
    }
    if (!S_ISLNK(entry->st_mode)) {
        return placeOfFile(std::move(*folder), parts.name, *entry);
    }
    if (FileResult<void> own = refusePlantedInSharedFolder(*folder, entry->st_uid); !own) {
        return failureOf(std::move(own));
    }
    return placeOfTarget(std::move(*folder), parts.name);
}

// The failure of a read that found no memory for the content, with the reason the caller's
// message gives.
Unexpected<FileError> noMemory() {
    Unexpected<FileError> shortage = failure(ENOMEM);
    shortage.error().fault = FileFault::NoMemory;
    return shortage;
}

class LinuxRomFile final : public RomFile {
public:
    LinuxRomFile(int fd, std::string path, bool writable)
        : m_fd(fd), m_path(std::move(path)), m_writable(writable) {}
    ~LinuxRomFile() override { ::close(m_fd); }
    LinuxRomFile(const LinuxRomFile&) = delete;
    LinuxRomFile& operator=(const LinuxRomFile&) = delete;

    FileResult<std::int64_t> size() override { return posix::described(sizeNow()); }
    FileResult<std::vector<std::uint8_t>> readWhole() override {
        return posix::described(readContent());
    }
    FileResult<RomImage> readImage() override { return posix::described(readContentAsImage()); }
    FileResult<CommitRoute> commit(std::span<const std::uint8_t> content) override {
        return posix::described(commitWhole(content));
    }

private:
    FileResult<std::int64_t> sizeNow() {
        const FileResult<struct stat> status = posix::statusOf(m_fd);
        if (!status) {
            return Unexpected(status.error());
        }
        return static_cast<std::int64_t>(status->st_size);
    }

    FileResult<std::vector<std::uint8_t>> readContent() {
        FileResult<std::int64_t> expected = sizeNow();
        if (!expected) {
            return failureOf(std::move(expected));
        }
        try {
            return posix::readRange(m_fd, 0, static_cast<std::size_t>(*expected));
        } catch (const std::bad_alloc&) {
            return noMemory();
        }
    }

    FileResult<RomImage> readContentAsImage() {
        FileResult<std::int64_t> expected = sizeNow();
        if (!expected) {
            return failureOf(std::move(expected));
        }
        const auto count = static_cast<std::size_t>(*expected);
        std::unique_ptr<std::uint8_t[]> bytes;
        try {
            bytes = std::make_unique_for_overwrite<std::uint8_t[]>(count);
        } catch (const std::bad_alloc&) {
            return noMemory();
        }
        if (FileResult<void> read = posix::readInto(m_fd, 0, {bytes.get(), count}); !read) {
            return failureOf(std::move(read));
        }
        return RomImage(std::move(bytes), count);
    }

    FileResult<CommitRoute> commitWhole(std::span<const std::uint8_t> content) {
        m_stopsUntilTold.reset();
        if (!m_writable) {
            return failure(EBADF);
        }
        try {
            return commitChecked(content);
        } catch (const std::bad_alloc&) {
            // Only the reads before the first write ask for memory.
            return failure(ENOMEM);
        }
    }

    FileResult<CommitRoute> commitChecked(std::span<const std::uint8_t> content) {
        // A symbolic link stays a link: the folder of its target is held, and the file replaced
        // there. From here on every name is taken in that folder, never by path again.
        FileResult<std::string> target = resolvedPath(m_path);
        if (!target) {
            return failureOf(std::move(target));
        }
        const posix::PathParts parts = posix::splitPath(*target);
        FileResult<posix::Folder> folder = posix::Folder::open(parts.folder, true);
        if (!folder) {
            return failureOf(std::move(folder));
        }
        const FileResult<struct stat> held = posix::statusOf(m_fd);
        if (!held) {
            return Unexpected(held.error());
        }
        // The name leads to the file, both in the held folder and as the user gave it: only then
        // is the file named the one patched.
        const auto leadsTo = [&](const struct stat& expected) {
            const FileResult<struct stat> inFolder = folder->entry(parts.name);
            struct stat byName {};
            return inFolder && posix::sameFile(*inFolder, expected) &&
                   ::stat(m_path.c_str(), &byName) == 0 && posix::sameFile(byName, expected);
        };
        if (!leadsTo(*held)) {
            // The name no longer leads to the file this action holds; replacing it would write
            // into some other file.
            return failure(0);
        }
        Expected<FileResult<void>, CannotKeep> replaced =
            replaceThroughNewFile(m_fd, *held, *folder, parts.name, leadsTo, content);
        if (replaced) {
            if (!*replaced) {
                return failureOf(std::move(*replaced));
            }
            return CommitRoute::NewCopy;
        }
        FileResult<void> rewritten = posix::commitInPlace(
            m_fd, *folder, parts.name, [&] { return leadsTo(*held); }, content, m_stopsUntilTold);
        if (!rewritten) {
            return failureOf(std::move(rewritten));
        }
        return CommitRoute::InPlace;
    }

    int m_fd;
    std::string m_path;
    bool m_writable;
    // Held with the file after a failure that names a kept copy of the original, so that the user
    // hears where it is before a stop ends it all.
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

class LinuxFileService final : public FileService {
public:
    FileResult<std::int64_t> sizeByName(const std::string& path) override {
        return posix::described(sizeOfName(path));
    }

    FileResult<std::unique_ptr<RomFile>> openForReading(const std::string& path) override {
        return posix::described(open(path, Access::SharedRead));
    }

    FileResult<std::unique_ptr<RomFile>> openForReadWrite(const std::string& path) override {
        return posix::described(open(path, Access::ExclusiveWrite));
    }

    FileResult<std::unique_ptr<RomFile>> openDocument(const std::string& path) override {
        return posix::described(open(path, Access::UnlockedRead));
    }

    FileResult<void> writeNewFile(const std::string& path,
                                  std::span<const std::uint8_t> content) override {
        return posix::described(writeWhole(path, content));
    }

    // One file is one device and inode, whichever names and links lead to it.
    bool isSameFile(const std::string& a, const std::string& b) override {
        struct stat first {};
        struct stat second {};
        return !a.empty() && !b.empty() && ::stat(a.c_str(), &first) == 0 &&
               ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
               first.st_ino == second.st_ino;
    }

private:
    enum class Access { SharedRead, UnlockedRead, ExclusiveWrite };

    static FileResult<std::int64_t> sizeOfName(const std::string& path) {
        if (path.empty()) {
            return failure(0);
        }
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) {
            return lastFailure();
        }
        return S_ISDIR(status.st_mode) ? kFolderSize : static_cast<std::int64_t>(status.st_size);
    }

    static FileResult<void> writeWhole(const std::string& path,
                                       std::span<const std::uint8_t> content) {
        if (path.empty()) {
            return failure(0);
        }
        FileResult<OutputPlace> place = outputPlace(path);
        if (!place) {
            return failureOf(std::move(place));
        }
        const std::optional<struct stat>& existing = place->existing;
        // A file that is new gets what any new file in the folder gets: the umask's permissions,
        // or those of the folder's default ACL.
        FileResult<posix::NewFile> file = posix::NewFile::create(
            place->folder, posix::nameStem(place->name), existing ? 0600 : 0666);
        if (!file) {
            return failureOf(std::move(file)); // no other route: a part of a new file is never left
        }
        if (existing) {
            // Keeps the owner when a privileged user writes over another's file; otherwise it
            // cannot be had and the writer owns the new file.
            (void)::fchown(file->fd(), existing->st_uid, existing->st_gid);
            if (::fchmod(file->fd(), existing->st_mode & 07777) != 0) {
                return lastFailure();
            }
        }
        if (FileResult<void> filled = fill(*file, content); !filled) {
            return filled;
        }
        if (FileResult<void> replaced = file->replace(place->name); !replaced) {
            return replaced;
        }
        (void)place->folder.sync();
        return {};
    }

    static FileResult<std::unique_ptr<RomFile>> open(const std::string& path, Access access) {
        if (path.empty()) {
            return failure(0);
        }
        const bool writable = access == Access::ExclusiveWrite;
        // O_NONBLOCK keeps a FIFO from blocking the open; regular files ignore it.
        const int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        const int fd = ::open(path.c_str(), flags);
        if (fd < 0) {
            return lastFailure();
        }
        auto file = std::make_unique<LinuxRomFile>(fd, path, writable);
        // Readers share the file; a writer holds it alone, so a patch and a view, or two
        // patches, never overlap.
        if (access != Access::UnlockedRead && !lockWithin(fd, writable ? LOCK_EX : LOCK_SH)) {
            return lastFailure();
        }
        const FileResult<struct stat> status = posix::statusOf(fd);
        if (!status) {
            return Unexpected(status.error());
        }
        if (!S_ISREG(status->st_mode)) {
            return failure(S_ISDIR(status->st_mode) ? EISDIR : EINVAL);
        }
        return file;
    }
};

} // namespace

std::unique_ptr<FileService> makePlatformFileService() {
    return std::make_unique<LinuxFileService>();
}

} // namespace vexilon
