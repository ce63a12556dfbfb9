#include "core/files/linux/in_place_commit.h"

#include "core/files/linux/folder_walk.h"
#include "core/files/linux/new_file.h"
#include "core/files/linux/rewrite_records.h"
#include "core/files/linux/stop_signals.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexilon::linux_io {
namespace {

// Fewer bytes than this between two changed runs cost less to rewrite than a write call more.
constexpr std::size_t kMergeGap = 256;

struct Range {
    std::size_t offset;
    std::size_t length;
};

// The runs of bytes where content differs from original, and past the end of the shorter one.
std::vector<Range> changedRanges(std::span<const std::uint8_t> original,
                                 std::span<const std::uint8_t> content) {
    std::vector<Range> ranges;
    const std::size_t common = std::min(original.size(), content.size());
    for (std::size_t at = 0; at < common;) {
        if (original[at] == content[at]) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < common && original[at] != content[at]) {
            ++at;
        }
        // Runs close together go out as one write; the bytes between them are written unchanged.
        if (!ranges.empty() && start - (ranges.back().offset + ranges.back().length) < kMergeGap) {
            ranges.back().length = at - ranges.back().offset;
        } else {
            ranges.push_back({start, at - start});
        }
    }
    if (content.size() > common) {
        ranges.push_back({common, content.size() - common});
    }
    return ranges;
}

} // namespace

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

namespace {

// Fills the copy with the original, durably, and proves it holds it.
FileResult<void> fillCopy(int fd, std::span<const std::uint8_t> original) {
    if (FileResult<void> written = writeRange(fd, 0, original); !written) {
        return written;
    }
    if (::fsync(fd) != 0) {
        return lastFailure();
    }
    return holdsAt(fd, 0, original);
}

// A durable, verified copy of the original in the folder, that belongs to the owner of the file
// it copies, with its group and a mode no wider than its own; its name.
FileResult<std::string>
backUpInto(const Folder& folder, std::string_view stem, const struct stat& status,
           std::span<const std::uint8_t> original,
           const std::function<FileResult<void>(const std::string&)>& record) {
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
    if (FileResult<void> filled = fillCopy(copy->fd(), original); !filled) {
        return failureOf(std::move(filled));
    }
    // The record names the copy before the copy has the name, so that no stop leaves a backup
    // that nothing names.
    FileResult<std::string> kept = copy->keepAs(
        kBackupSuffix, [&](const std::string& name) { return record(folder.pathOf(name)); });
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

// Where the backup was made, to be removed again through the same folder.
struct Backup {
    std::optional<Folder> stateFolder; // empty when it lies beside the file
    std::string name;
    std::string path; // for the user

    void remove(const Folder& beside) const {
        ::unlinkat((stateFolder ? *stateFolder : beside).fd(), name.c_str(), 0);
    }
};

FileResult<Backup> backUp(const Folder& folder, const std::string& name, const struct stat& status,
                          std::span<const std::uint8_t> original,
                          const std::function<FileResult<void>(const std::string&)>& record) {
    const std::string_view stem = nameStem(name);
    // A folder that takes no copy is no failure of the patch yet: the state folder may. When
    // neither takes one, the reason is the one of the folder beside the file.
    FileResult<std::string> beside = backUpInto(folder, stem, status, original, record);
    if (beside) {
        std::string path = folder.pathOf(*beside);
        return Backup{std::nullopt, std::move(*beside), std::move(path)};
    }
    std::string statePath;
    FileResult<Folder> state = stateFolder(kBackups, true, statePath);
    if (!state && state.error().fault == FileFault::Unsafe) {
        return Unexpected(FileError{FileFault::Unsafe, 0, std::string(kNoSafeBackup) + statePath});
    }
    FileResult<std::string> kept =
        state ? backUpInto(*state, stem, status, original, record) : failureOf(std::move(state));
    if (!kept) {
        return failureOf(beside.error().code != 0 ? std::move(beside) : std::move(kept));
    }
    std::string path = state->pathOf(*kept);
    return Backup{std::move(*state), std::move(*kept), std::move(path)};
}

FileResult<void> writeRanges(int fd, std::span<const std::uint8_t> bytes,
                             const std::vector<Range>& ranges) {
    for (const Range& range : ranges) {
        if (range.offset >= bytes.size()) {
            continue;
        }
        const std::size_t length = std::min(range.length, bytes.size() - range.offset);
        if (FileResult<void> written =
                writeRange(fd, range.offset, bytes.subspan(range.offset, length));
            !written) {
            return written;
        }
    }
    return {};
}

// Writes the ranges of content, sets the length and proves all of it on the disk.
FileResult<void> writeAndProve(int fd, std::span<const std::uint8_t> content, std::size_t oldSize,
                               const std::vector<Range>& ranges) {
    if (FileResult<void> written = writeRanges(fd, content, ranges); !written) {
        return written;
    }
    if ((content.size() != oldSize && ::ftruncate(fd, static_cast<off_t>(content.size())) != 0) ||
        ::fsync(fd) != 0) {
        return lastFailure();
    }
    if (FileResult<void> sized = hasSize(fd, content.size()); !sized) {
        return sized;
    }
    for (const Range& range : ranges) {
        if (range.offset >= content.size()) {
            continue;
        }
        const std::size_t length = std::min(range.length, content.size() - range.offset);
        if (FileResult<void> held =
                holdsAt(fd, range.offset, content.subspan(range.offset, length));
            !held) {
            return held;
        }
    }
    return {};
}

// Puts back the content that the backup of an earlier, stopped rewrite holds. That rewrite's
// record stays as it is, and so does its backup, until the caller forgets them: whatever a stop
// leaves now is still a mix of what the backup holds and what the record says was written, so
// the next open names the backup that holds the file as it was, never a copy of the torn file.
FileResult<void>
restoreInPlace(int fd, RewriteRecord earlier, std::span<const std::uint8_t> content,
               std::span<const std::uint8_t> original, const std::vector<Range>& ranges,
               const std::function<FileResult<void>()>& named, StopsDeferred& stopsDeferred,
               std::optional<StopsDeferred>& stopsUntilTold) {
    FileResult<void> written = writeAndProve(fd, content, original.size(), ranges);
    if (written) {
        written = named();
    }
    if (written) {
        return {};
    }
    if (!(writeAndProve(fd, original, content.size(), ranges) && holdsAt(fd, 0, original))) {
        written.error().originalKeptIn = std::move(earlier.backup);
        stopsUntilTold.emplace(std::move(stopsDeferred));
    }
    return written;
}

} // namespace

FileResult<void> commitInPlace(int fd, const Folder& folder, const std::string& name,
                               const std::function<bool()>& stillNamed,
                               std::span<const std::uint8_t> content,
                               std::optional<StopsDeferred>& stopsUntilTold) {
    const FileResult<struct stat> status = statusOf(fd);
    if (!status) {
        return Unexpected(status.error());
    }
    const auto oldSize = static_cast<std::size_t>(status->st_size);
    FileResult<std::vector<std::uint8_t>> original = readRange(fd, 0, oldSize);
    if (!original) {
        return failureOf(std::move(original));
    }
    // A name that no longer leads to the file fails without a reason of the system's.
    const auto named = [&]() -> FileResult<void> {
        if (!stillNamed()) {
            return failure(0);
        }
        return {};
    };
    const std::vector<Range> ranges = changedRanges(*original, content);
    if (ranges.empty() && content.size() == oldSize) {
        return named();
    }
    // From the backup until it is removed again, a stop waits for the commit's end.
    StopsDeferred stopsDeferred;
    // Whatever ends the process once the backup has its name, the next open of the file learns
    // of it from the record.
    const FileIdentity identity = identityOf(*status);
    if (FileResult<std::optional<RewriteRecord>> earlier = findRewriteRecord(identity, &folder);
        earlier && *earlier && recordedBackupHolds((*earlier)->backup, folder, content)) {
        return restoreInPlace(fd, std::move(**earlier), content, *original, ranges, named,
                              stopsDeferred, stopsUntilTold);
    }
    const auto record = [&](const std::string& backupPath) {
        return keepRewriteRecord(identity, folder, {backupPath, {content.begin(), content.end()}});
    };
    FileResult<Backup> backup = backUp(folder, name, *status, *original, record);
    if (!backup) {
        dropRewriteRecord(identity, &folder);
        return failureOf(
            std::move(backup)); // nothing was written: without a copy the file is not touched
    }
    // The backup goes before the record, so that a stop between them leaves a record whose file
    // is whole, which the next open clears, and never a backup that nothing names.
    const auto finish = [&] {
        backup->remove(folder);
        dropRewriteRecord(identity, &folder);
    };
    FileResult<void> written = writeAndProve(fd, content, oldSize, ranges);
    if (written) {
        written = named();
    }
    if (written) {
        finish();
        return {};
    }
    // Puts the original ranges back; the whole file is then compared with the original.
    const bool restored =
        writeAndProve(fd, *original, content.size(), ranges) && holdsAt(fd, 0, *original);
    if (!restored) {
        // Moved, not copied: no memory is asked for now.
        written.error().originalKeptIn = std::move(backup->path);
        stopsUntilTold.emplace(std::move(stopsDeferred));
        return written;
    }
    finish();
    return written;
}

} // namespace vexilon::linux_io
