#include "core/files/linux/rewrite_records.h"

#include "core/files/linux/folder_walk.h"
#include "core/files/linux/in_place_commit.h"
#include "core/files/linux/new_file.h"
#include "core/rom/rom_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <new>
#include <string_view>
#include <vector>

namespace vexilon::linux_io {
namespace {

constexpr std::string_view kRecords = "rewrites";
// A record holds a ROM's content and a path; anything larger is no record of ours.
constexpr std::int64_t kMaxRecordSize = kMaxRomFileSize + 65536;

} // namespace

FileIdentity identityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

namespace {

// The name of the record beside the file, hidden.
std::string besideName(const FileIdentity& file) {
    return "." + recordName(file);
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

FileResult<std::optional<RewriteRecord>> findIn(const Folder& folder, const std::string& name) {
    // Looked at first, so that the open of a file with no record opens nothing more.
    struct stat there {};
    if (::fstatat(folder.fd(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return std::optional<RewriteRecord>();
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
    return recordFromStored(*stored);
}

void removeFrom(const Folder& folder, const std::string& name) {
    if (::unlinkat(folder.fd(), name.c_str(), 0) == 0) {
        (void)folder.sync();
    }
}

} // namespace

FileResult<void> keepRewriteRecord(const FileIdentity& file, const Folder& beside,
                                   const RewriteRecord& record) {
    const std::vector<std::uint8_t> stored = storedRecord(record);
    std::string path;
    FileResult<Folder> state = stateFolder(kRecords, true, path);
    FileResult<void> kept =
        state ? keepIn(*state, recordName(file), stored) : failureOf(std::move(state));
    if (kept) {
        return kept;
    }
    return keepIn(beside, besideName(file), stored);
}

FileResult<std::optional<RewriteRecord>> findRewriteRecord(const FileIdentity& file,
                                                           const Folder* beside) {
    std::string path;
    if (FileResult<Folder> state = stateFolder(kRecords, false, path)) {
        FileResult<std::optional<RewriteRecord>> found = findIn(*state, recordName(file));
        if (!found || *found) {
            return found;
        }
    }
    if (beside == nullptr) {
        return std::optional<RewriteRecord>();
    }
    return findIn(*beside, besideName(file));
}

void dropRewriteRecord(const FileIdentity& file, const Folder* beside) {
    std::string path;
    if (FileResult<Folder> state = stateFolder(kRecords, false, path)) {
        removeFrom(*state, recordName(file));
    }
    if (beside != nullptr) {
        removeFrom(*beside, besideName(file));
    }
}

namespace {

// The held folder that the backup's path leads to, of beside and the state folder of backups,
// and the backup's name in it; nothing where it leads elsewhere or names no backup of ours.
struct HeldBackup {
    std::optional<Folder> state; // held here when the backup lies there
    const Folder* folder = nullptr;
    std::string name;
};

std::optional<HeldBackup> heldBackup(const std::string& backup, const Folder* beside) {
    PathParts parts = splitPath(backup);
    if (!parts.name.ends_with(kBackupSuffix) || parts.name.size() == kBackupSuffix.size()) {
        return std::nullopt;
    }
    const FileResult<Folder> named = openFolder(parts.folder);
    const FileResult<struct stat> namedStatus =
        named ? statusOf(named->fd()) : FileResult<struct stat>(failure(0));
    if (!namedStatus) {
        return std::nullopt;
    }
    const auto leadsTo = [&](const Folder& folder) {
        const FileResult<struct stat> status = statusOf(folder.fd());
        return status && sameFile(*status, *namedStatus);
    };
    HeldBackup held;
    held.name = std::move(parts.name);
    if (beside != nullptr && leadsTo(*beside)) {
        held.folder = beside;
        return held;
    }
    std::string path;
    if (FileResult<Folder> state = stateFolder(kBackups, false, path); state && leadsTo(*state)) {
        held.state = std::move(*state);
        held.folder = &*held.state;
        return held;
    }
    return std::nullopt;
}

} // namespace

void removeRecordedBackup(const std::string& backup, const Folder* beside) {
    const std::optional<HeldBackup> held = heldBackup(backup, beside);
    if (!held) {
        return;
    }
    if (const FileResult<struct stat> entry = held->folder->entry(held->name);
        entry && S_ISREG(entry->st_mode)) {
        ::unlinkat(held->folder->fd(), held->name.c_str(), 0);
        (void)held->folder->sync();
    }
}

bool recordedBackupHolds(const std::string& backup, const Folder& beside,
                         std::span<const std::uint8_t> content) {
    const std::optional<HeldBackup> held = heldBackup(backup, &beside);
    if (!held) {
        return false;
    }
    const int fd = ::openat(held->folder->fd(), held->name.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const FileResult<struct stat> status = statusOf(fd);
    const bool holds = status && S_ISREG(status->st_mode) &&
                       static_cast<std::size_t>(status->st_size) == content.size() &&
                       holdsAt(fd, 0, content);
    ::close(fd);
    return holds;
}

} // namespace vexilon::linux_io
