#include "core/files/file_service.h"

#include "core/files/commit_policy.h"

#include "core/files/linux/folder_walk.h"
#include "core/files/linux/linux_commit.h"
#include "core/files/linux/new_file.h"
#include "core/files/linux/posix_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <new>
#include <thread>
#include <utility>

// The Linux calls of the file layer live in core/files/linux/, the calls on the process itself
// in core/process/linux/; another platform's service stands beside them in core/files/.
namespace vexilon {
namespace {

using linux_io::failure;
using linux_io::failureOf;
using linux_io::lastFailure;

// Where the output named by path goes: the file of that name, or the one a link of that name
// leads to, which stays a link; never where the kernel would refuse to write. A file or a link
// that another user planted in a sticky folder that everyone may write is refused, as the kernel
// refuses it there (fs.protected_regular, fs.protected_symlinks), whatever the system's setting.
FileResult<linux_io::Place> outputPlace(const std::string& path) {
    FileResult<linux_io::Place> place = linux_io::placeOf(path);
    if (!place || !place->entry) {
        return place;
    }
    if (!S_ISREG(place->entry->st_mode)) {
        return failure(S_ISDIR(place->entry->st_mode) ? EISDIR : EINVAL);
    }
    const FileResult<struct stat> folder = linux_io::statusOf(place->folder.fd());
    if (folder && linux_io::plantedByAnother(*folder, place->entry->st_uid)) {
        return failure(EACCES);
    }
    return place;
}

// The failure of a read that found no memory for the content, with the reason the caller's
// message gives.
Unexpected<FileError> noMemory() {
    Unexpected<FileError> shortage = failure(ENOMEM);
    shortage.error().fault = FileFault::NoMemory;
    return shortage;
}

class LinuxRomFile final : public HeldFile {
public:
    LinuxRomFile(int fd, std::string path, bool writable)
        : m_fd(fd), m_path(std::move(path)), m_writable(writable) {}
    ~LinuxRomFile() override { ::close(m_fd); }
    LinuxRomFile(const LinuxRomFile&) = delete;
    LinuxRomFile& operator=(const LinuxRomFile&) = delete;

    FileResult<std::int64_t> size() override { return linux_io::described(sizeNow()); }
    FileIdentity identity() const override { return m_identity; }
    void setIdentity(const struct stat& status) { m_identity = linux_io::identityOf(status); }
    // The file as the open found it, whose rewrites in place are recorded under its identity.
    void setOpened(const struct stat& status) {
        setIdentity(status);
        m_opened = m_identity;
    }
    // The records lie in the state folder, or beside the file in the folder its name leads to.
    FileResult<std::optional<RewriteRecord>> rewriteRecord() override {
        linux_io::LinuxCommit records = recordsOnly();
        return linux_io::described(findRewrite(records));
    }
    void forgetRewrite(const RewriteRecord& record, bool removeBackup) override {
        linux_io::LinuxCommit records = recordsOnly();
        vexilon::forgetRewrite(records, record, removeBackup);
    }
    FileResult<std::vector<std::uint8_t>> readWhole() override {
        return linux_io::described(readContent());
    }
    FileResult<RomImage> readImage() override { return linux_io::described(readContentAsImage()); }
    FileResult<CommitRoute> commit(std::span<const std::uint8_t> content) override {
        return linux_io::described(commitWhole(content));
    }

private:
    FileResult<std::int64_t> sizeNow() {
        const FileResult<struct stat> status = linux_io::statusOf(m_fd);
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
            return linux_io::readRange(m_fd, 0, static_cast<std::size_t>(*expected));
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
        if (FileResult<void> read = linux_io::readInto(m_fd, 0, {bytes.get(), count}); !read) {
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
        FileResult<linux_io::Place> place = linux_io::placeOf(m_path);
        if (!place) {
            return failureOf(std::move(place));
        }
        const FileResult<struct stat> held = linux_io::statusOf(m_fd);
        if (!held) {
            return Unexpected(held.error());
        }
        linux_io::LinuxCommit commit(m_fd, m_path, linux_io::identityOf(*held), std::move(*place),
                                     *held);
        FileResult<CommitRoute> route = commitByPolicy(commit, content, m_stopsUntilTold);
        if (route && commit.placed()) {
            setIdentity(*commit.placed());
        }
        return route;
    }

    // The file's records and backups, in the folder its name leads to where it can be found.
    linux_io::LinuxCommit recordsOnly() {
        FileResult<linux_io::Place> place = linux_io::placeOf(m_path);
        return {m_fd, m_path, m_opened,
                place ? std::optional<linux_io::Place>(std::move(*place)) : std::nullopt,
                std::nullopt};
    }

    int m_fd;
    std::string m_path;
    bool m_writable;
    FileIdentity m_identity;
    FileIdentity m_opened;
    // Held with the file after a failure that names a kept copy of the original, so that the user
    // hears where it is before a stop ends it all.
    std::optional<StopsDeferred> m_stopsUntilTold;
};

// Takes the lock, trying again while another holder keeps it, up to kHeldFileWait; errno says
// why not.
bool lockWithin(int fd, int operation) {
    const auto giveUp = std::chrono::steady_clock::now() + kHeldFileWait;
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
        std::this_thread::sleep_for(kHeldFileRetry);
    }
}

class LinuxFileService final : public FileService {
public:
    FileResult<std::int64_t> sizeByName(const std::string& path) override {
        return linux_io::described(sizeOfName(path));
    }

    FileResult<std::unique_ptr<HeldFile>> openForReading(const std::string& path) override {
        return linux_io::described(open(path, Access::SharedRead));
    }

    FileResult<std::unique_ptr<HeldFile>> openForReadWrite(const std::string& path) override {
        return linux_io::described(open(path, Access::ExclusiveWrite));
    }

    FileResult<std::unique_ptr<HeldFile>> openDocument(const std::string& path) override {
        return linux_io::described(open(path, Access::UnlockedRead));
    }

    FileResult<void> writeNewFile(const std::string& path,
                                  std::span<const std::uint8_t> content) override {
        return linux_io::described(writeWhole(path, content));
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
        FileResult<linux_io::Place> place = outputPlace(path);
        if (!place) {
            return failureOf(std::move(place));
        }
        const std::optional<struct stat>& existing = place->entry;
        // A file that is new gets what any new file in the folder gets: the umask's permissions,
        // or those of the folder's default ACL.
        FileResult<linux_io::NewFile> file = linux_io::NewFile::create(
            place->folder, linux_io::nameStem(place->name), existing ? 0600 : 0666);
        if (!file) {
            return failureOf(std::move(file)); // no other route: a part of a new file is never left
        }
        if (existing) {
            // Keeps the owner when a privileged user writes over another's file; otherwise it
            // cannot be had and the writer owns the new file.
            if (::fchown(file->fd(), existing->st_uid, existing->st_gid) != 0) {
                // the new file stays the writer's
            }
            if (::fchmod(file->fd(), existing->st_mode & 07777) != 0) {
                return lastFailure();
            }
        }
        if (FileResult<void> filled = linux_io::writeDurably(file->fd(), content); !filled) {
            return filled;
        }
        if (FileResult<void> replaced = file->replace(place->name); !replaced) {
            return replaced;
        }
        (void)place->folder.sync();
        return {};
    }

    static FileResult<std::unique_ptr<HeldFile>> open(const std::string& path, Access access) {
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
            if (errno == EWOULDBLOCK) {
                return Unexpected(heldByAnother(EWOULDBLOCK, path));
            }
            return lastFailure();
        }
        const FileResult<struct stat> status = linux_io::statusOf(fd);
        if (!status) {
            return Unexpected(status.error());
        }
        if (!S_ISREG(status->st_mode)) {
            return failure(S_ISDIR(status->st_mode) ? EISDIR : EINVAL);
        }
        file->setOpened(*status);
        return file;
    }
};

} // namespace

std::unique_ptr<FileService> makePlatformFileService() {
    return std::make_unique<LinuxFileService>();
}

} // namespace vexilon
