#include "core/files/linux/linux_commit.h"

#include "core/files/linux/file_traits.h"
#include "core/files/linux/new_file.h"
#include "core/rom/rom_image.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <utility>

namespace vexilon::linux_io {
namespace {

constexpr std::string_view kBackups = "backups";
constexpr std::string_view kRecords = "rewrites";
// A record holds a ROM's content and a path; anything larger is no record of ours.
constexpr std::int64_t kMaxRecordSize = kMaxRomFileSize + 65536;

// A durable, verified copy of the original in the folder, that belongs to the owner of the file
// it copies, with its group and a mode no wider than its own; its name.
FileResult<std::string> backUpInto(const Folder& folder, std::string_view stem,
                                   const struct stat& status,
                                   std::span<const std::uint8_t> original,
                                   const CommitPlatform::BeforeNaming& beforeNaming) {
    FileResult<NewFile> copy = NewFile::create(folder, stem);
    if (!copy) {
        return failureOf(std::move(copy));
    }
    // Only a privileged user can give the copy away; anyone else keeps it, as they can read it.
    if (::fchown(copy->fd(), status.st_uid, status.st_gid) != 0) {
        // the copy stays the writer's
    }
    if (::fchmod(copy->fd(), (status.st_mode & 0666) | S_IRUSR) != 0) {
        return lastFailure();
    }
    if (FileResult<void> filled = writeDurably(copy->fd(), original); !filled) {
        return failureOf(std::move(filled));
    }
    FileResult<std::string> kept = copy->keepAs(
        kBackupSuffix, [&](const std::string& name) { return beforeNaming(folder.pathOf(name)); });
    if (!kept) {
        return kept;
    }
    // The copy's name must survive a power loss as surely as the writes that follow it.
    if (FileResult<void> synced = folder.sync(); !synced) {
        ::unlinkat(folder.fd(), kept->c_str(), 0);
        return failureOf(std::move(synced));
    }
    return kept;
}

FileResult<void> keepIn(const Folder& folder, const std::string& name,
                        std::span<const std::uint8_t> stored) {
    FileResult<NewFile> made = NewFile::create(folder, "rewrite");
    if (!made) {
        return failureOf(std::move(made));
    }
    if (FileResult<void> written = writeRange(made->fd(), 0, stored); !written) {
        return written;
    }
    if (::fsync(made->fd()) != 0) {
        return lastFailure();
    }
    if (FileResult<void> placed = made->replace(name); !placed) {
        return placed;
    }
    // The record must survive a power loss as surely as the writes it tells of.
    return folder.sync();
}

FileResult<std::optional<std::vector<std::uint8_t>>> findIn(const Folder& folder,
                                                            const std::string& name) {
    using Found = std::optional<std::vector<std::uint8_t>>;
    // Looked at first, so that the open of a file with no record opens nothing more.
    struct stat there {};
    if (::fstatat(folder.fd(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return Found();
        }
        return lastFailure();
    }
    const int fd =
        ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return lastFailure();
    }
    const auto readStored = [fd]() -> FileResult<std::vector<std::uint8_t>> {
        const FileResult<struct stat> status = statusOf(fd);
        if (!status) {
            return Unexpected(status.error());
        }
        if (!S_ISREG(status->st_mode) || status->st_size > kMaxRecordSize) {
            return failure(EINVAL);
        }
        try {
            return readRange(fd, 0, static_cast<std::size_t>(status->st_size));
        } catch (const std::bad_alloc&) {
            return failure(ENOMEM);
        }
    };
    FileResult<std::vector<std::uint8_t>> stored = readStored();
    ::close(fd);
    if (!stored) {
        return failureOf(std::move(stored));
    }
    return Found(std::move(*stored));
}

// The rename route did not fit the file; the commit goes on in place.
struct CannotKeep {};

// The rename route: the content goes to the new file, unnamed until complete, durable and
// verified, and one rename in the held folder puts it in place; on a failure the old file is
// untouched.
Expected<FileResult<void>, CannotKeep>
replaceThroughNewFile(int held, const struct stat& status, const Folder& folder,
                      const std::string& name, const NewFile::StillLeads& leads,
                      std::span<const std::uint8_t> content) {
    if (status.st_nlink != 1) {
        return Unexpected(CannotKeep{}); // a rename would leave the other names on the old content
    }
    // Why the route cannot be taken is no failure of the patch; only its own steps' reasons count.
    FileResult<NewFile> file = NewFile::create(folder, nameStem(name));
    if (!file || !copyTraits(held, status, file->fd())) {
        return Unexpected(CannotKeep{});
    }
    if (FileResult<void> filled = writeDurably(file->fd(), content); !filled) {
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

} // namespace

FileIdentity identityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

FileResult<Folder> stateFolder(std::string_view leaf, bool make, std::string& path) {
    std::string base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            const passwd* user = ::getpwuid(::getuid());
            home = user != nullptr ? user->pw_dir : nullptr;
        }
        if (home == nullptr) {
            return failure(ENOENT);
        }
        base = joinPath(home, ".local/state");
    }
    path = joinPath(joinPath(base, "vexilon-stats-editor"), leaf);
    // A look for what an earlier run left makes nothing.
    if (struct stat there{}; !make && ::stat(path.c_str(), &there) != 0) {
        return lastFailure();
    }
    FileResult<Folder> folder = openOwnFolder(path);
    if (!folder) {
        return folder;
    }
    const FileResult<struct stat> status = statusOf(folder->fd());
    if (!status) {
        return Unexpected(status.error());
    }
    if ((status->st_mode & 077) != 0) {
        return Unexpected(FileError{FileFault::Unsafe});
    }
    return folder;
}

LinuxCommit::LinuxCommit(int fd, std::string path, const FileIdentity& opened,
                         std::optional<Place> place, std::optional<struct stat> held)
    : m_fd(fd), m_path(std::move(path)), m_opened(opened), m_place(std::move(place)), m_held(held) {
}

bool LinuxCommit::leadsTo(const struct stat& expected) const {
    const FileResult<struct stat> inFolder = m_place->folder.entry(m_place->name);
    struct stat byName {};
    return inFolder && sameFile(*inFolder, expected) && ::stat(m_path.c_str(), &byName) == 0 &&
           sameFile(byName, expected);
}

FileResult<void> LinuxCommit::stillNamed() {
    if (!m_place || !m_held || !leadsTo(*m_held)) {
        return failure(0);
    }
    return {};
}

std::optional<FileResult<void>>
LinuxCommit::replaceByNewCopy(std::span<const std::uint8_t> content) {
    Expected<FileResult<void>, CannotKeep> replaced = replaceThroughNewFile(
        m_fd, *m_held, m_place->folder, m_place->name,
        [this](const struct stat& expected) { return leadsTo(expected); }, content);
    if (!replaced) {
        return std::nullopt;
    }
    if (*replaced) {
        // The name leads to the new copy now, as the rename's check proved.
        if (const FileResult<struct stat> placed = m_place->folder.entry(m_place->name); placed) {
            m_placed = *placed;
        }
    }
    return std::move(*replaced);
}

FileResult<std::vector<std::uint8_t>> LinuxCommit::read() {
    const FileResult<struct stat> status = statusOf(m_fd);
    if (!status) {
        return Unexpected(status.error());
    }
    return readRange(m_fd, 0, static_cast<std::size_t>(status->st_size));
}

FileResult<void> LinuxCommit::writeAt(std::size_t offset, std::span<const std::uint8_t> bytes) {
    return writeRange(m_fd, offset, bytes);
}

FileResult<void> LinuxCommit::resizeAndFlush(std::size_t oldSize, std::size_t size) {
    if ((size != oldSize && ::ftruncate(m_fd, static_cast<off_t>(size)) != 0) ||
        ::fsync(m_fd) != 0) {
        return lastFailure();
    }
    return {};
}

FileResult<void> LinuxCommit::hasSize(std::size_t size) {
    return linux_io::hasSize(m_fd, size);
}

FileResult<void> LinuxCommit::holdsAt(std::size_t offset, std::span<const std::uint8_t> bytes) {
    return linux_io::holdsAt(m_fd, offset, bytes);
}

FileResult<Backup> LinuxCommit::backUp(KeptPlace place, std::span<const std::uint8_t> original,
                                       const BeforeNaming& beforeNaming) {
    const FileResult<struct stat> status = statusOf(m_fd);
    if (!status) {
        return Unexpected(status.error());
    }
    const std::string_view stem = nameStem(m_place->name);
    if (place == KeptPlace::State && !m_backups) {
        std::string statePath;
        FileResult<Folder> state = stateFolder(kBackups, true, statePath);
        if (!state && state.error().fault == FileFault::Unsafe) {
            return Unexpected(FileError{FileFault::Unsafe, 0, std::move(statePath)});
        }
        if (!state) {
            return failureOf(std::move(state));
        }
        m_backups = std::move(*state);
    }
    const Folder& folder = place == KeptPlace::State ? *m_backups : m_place->folder;
    FileResult<std::string> kept = backUpInto(folder, stem, *status, original, beforeNaming);
    if (!kept) {
        return failureOf(std::move(kept));
    }
    std::string path = folder.pathOf(*kept);
    return Backup{place, std::move(*kept), std::move(path)};
}

const Folder* LinuxCommit::folderOf(KeptPlace place, std::string_view leaf, bool make) {
    if (place == KeptPlace::Beside) {
        return m_place ? &m_place->folder : nullptr;
    }
    std::optional<Folder>& held = leaf == kBackups ? m_backups : m_records;
    if (!held) {
        std::string path;
        if (FileResult<Folder> state = stateFolder(leaf, make, path)) {
            held = std::move(*state);
        }
    }
    return held ? &*held : nullptr;
}

std::optional<Backup> LinuxCommit::backupAt(const std::string& path) {
    const PathParts parts = splitPath(path);
    const FileResult<Folder> named = openFolder(parts.folder);
    const FileResult<struct stat> namedStatus =
        named ? statusOf(named->fd()) : FileResult<struct stat>(failure(0));
    if (!namedStatus) {
        return std::nullopt;
    }
    for (const KeptPlace place : {KeptPlace::Beside, KeptPlace::State}) {
        const Folder* folder = folderOf(place, kBackups, false);
        const FileResult<struct stat> status =
            folder != nullptr ? statusOf(folder->fd()) : FileResult<struct stat>(failure(0));
        if (!status || !sameFile(*status, *namedStatus)) {
            continue;
        }
        if (const FileResult<struct stat> entry = folder->entry(parts.name);
            !entry || !S_ISREG(entry->st_mode)) {
            return std::nullopt;
        }
        return Backup{place, parts.name, path};
    }
    return std::nullopt;
}

bool LinuxCommit::backupHolds(const Backup& backup, std::span<const std::uint8_t> content) {
    const Folder* folder = folderOf(backup.place, kBackups, false);
    if (folder == nullptr) {
        return false;
    }
    const int fd =
        ::openat(folder->fd(), backup.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const FileResult<struct stat> status = statusOf(fd);
    const bool holds = status && S_ISREG(status->st_mode) &&
                       static_cast<std::size_t>(status->st_size) == content.size() &&
                       linux_io::holdsAt(fd, 0, content);
    ::close(fd);
    return holds;
}

void LinuxCommit::removeBackup(const Backup& backup) {
    if (const Folder* folder = folderOf(backup.place, kBackups, false); folder != nullptr) {
        ::unlinkat(folder->fd(), backup.name.c_str(), 0);
    }
}

FileResult<void> LinuxCommit::keepRecord(KeptPlace place, const std::string& name,
                                         std::span<const std::uint8_t> stored) {
    const Folder* folder = folderOf(place, kRecords, true);
    if (folder == nullptr) {
        return failure(0);
    }
    return keepIn(*folder, name, stored);
}

FileResult<std::optional<std::vector<std::uint8_t>>>
LinuxCommit::findRecord(KeptPlace place, const std::string& name) {
    const Folder* folder = folderOf(place, kRecords, false);
    if (folder == nullptr) {
        return std::optional<std::vector<std::uint8_t>>();
    }
    return findIn(*folder, name);
}

void LinuxCommit::dropRecord(KeptPlace place, const std::string& name) {
    const Folder* folder = folderOf(place, kRecords, false);
    if (folder != nullptr && ::unlinkat(folder->fd(), name.c_str(), 0) == 0) {
        (void)folder->sync();
    }
}

} // namespace vexilon::linux_io
