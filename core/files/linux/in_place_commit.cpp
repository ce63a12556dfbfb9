#include "core/files/linux/in_place_commit.h"

#include "core/files/linux/new_file.h"
#include "core/files/linux/stop_signals.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vexilon::posix {
namespace {

constexpr std::string_view kBackupSuffix = ".bak";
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

// A folder that root makes in a user's home, as under sudo, belongs to that user, or their own
// programs could no longer write their ~/.local; anyone else cannot give a folder away, and
// makes theirs only where they may. The folder is given through its own descriptor, so that a
// link the user puts in its place meanwhile gives them nothing else.
void giveToOwnerOfParent(const std::string& folder) {
    struct stat parent {};
    if (::stat(splitPath(folder).folder.c_str(), &parent) != 0 || parent.st_uid == ::geteuid()) {
        return;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat made {};
    if (::fstat(fd, &made) == 0 && made.st_uid == ::geteuid()) {
        (void)::fchown(fd, parent.st_uid, parent.st_gid);
    }
    ::close(fd);
}

// $XDG_STATE_HOME/vexilon-stats-editor/backups, by default under ~/.local/state, made private to
// the user where it does not exist yet, with every folder on the way: a new account may have no
// ~/.local at all.
std::optional<std::string> stateBackupFolder(FailureNote& note) {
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
            note.fail(ENOENT);
            return std::nullopt;
        }
        base = joinPath(home, ".local/state");
    }
    const std::string folder = joinPath(base, "vexilon-stats-editor/backups");
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) == 0) {
            giveToOwnerOfParent(part);
        } else if (errno != EEXIST) {
            note.fail();
            return std::nullopt;
        }
        if (slash == std::string::npos) {
            return folder;
        }
    }
}

// A durable, verified copy of the original in the folder; its path, or nothing.
std::optional<std::string> backUpInto(const std::string& folder, std::string_view stem,
                                      std::span<const std::uint8_t> original, FailureNote& note) {
    std::optional<NewFile> copy = NewFile::create(folder, stem, note);
    if (!copy || !writeRange(copy->fd(), 0, original, note) || ::fsync(copy->fd()) != 0 ||
        !holdsAt(copy->fd(), 0, original, note)) {
        note.fail();
        return std::nullopt;
    }
    std::optional<std::string> kept = copy->keepAs(kBackupSuffix, note);
    // The copy's name must survive a power loss as surely as the writes that follow it.
    if (kept && !syncFolder(folder, note)) {
        ::unlink(kept->c_str());
        return std::nullopt;
    }
    return kept;
}

std::optional<std::string> backUp(const std::string& path, std::span<const std::uint8_t> original,
                                  FailureNote& note) {
    const PathParts parts = splitPath(path);
    const std::string_view stem = nameStem(parts.name);
    // A folder that takes no copy is no failure of the patch yet: the state folder may.
    FailureNote beside;
    if (auto backup = backUpInto(parts.folder, stem, original, beside)) {
        return backup;
    }
    FailureNote inState;
    const auto folder = stateBackupFolder(inState);
    auto backup = folder ? backUpInto(*folder, stem, original, inState) : std::nullopt;
    if (!backup) {
        note.fail(beside.error() != 0 ? beside.error() : inState.error());
    }
    return backup;
}

bool writeRanges(int fd, std::span<const std::uint8_t> bytes, const std::vector<Range>& ranges,
                 FailureNote& note) {
    return std::all_of(ranges.begin(), ranges.end(), [&](const Range& range) {
        return range.offset >= bytes.size() ||
               writeRange(
                   fd, range.offset,
                   bytes.subspan(range.offset, std::min(range.length, bytes.size() - range.offset)),
                   note);
    });
}

// Writes the ranges of content, sets the length and proves all of it on the disk.
bool writeAndProve(int fd, std::span<const std::uint8_t> content, std::size_t oldSize,
                   const std::vector<Range>& ranges, FailureNote& note) {
    if (!writeRanges(fd, content, ranges, note) ||
        (content.size() != oldSize && ::ftruncate(fd, static_cast<off_t>(content.size())) != 0) ||
        ::fsync(fd) != 0) {
        return note.fail();
    }
    return hasSize(fd, content.size(), note) &&
           std::all_of(ranges.begin(), ranges.end(), [&](const Range& range) {
               return range.offset >= content.size() ||
                      holdsAt(
                          fd, range.offset,
                          content.subspan(range.offset,
                                          std::min(range.length, content.size() - range.offset)),
                          note);
           });
}

} // namespace

InPlaceResult commitInPlace(int fd, const std::string& path, std::span<const std::uint8_t> content,
                            FailureNote& note) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        note.fail();
        return {};
    }
    const auto oldSize = static_cast<std::size_t>(status.st_size);
    const std::optional<std::vector<std::uint8_t>> original = readRange(fd, 0, oldSize, note);
    if (!original) {
        return {};
    }
    const std::vector<Range> ranges = changedRanges(*original, content);
    if (ranges.empty() && content.size() == oldSize) {
        return {true, {}, {}};
    }
    // From the backup until it is removed again, a stop waits for the commit's end.
    StopsDeferred stopsDeferred;
    std::optional<std::string> backup = backUp(path, *original, note);
    if (!backup) {
        return {}; // nothing was written: without a copy the file is not touched
    }
    if (writeAndProve(fd, content, oldSize, ranges, note)) {
        ::unlink(backup->c_str());
        return {true, {}, {}};
    }
    // Puts the original ranges back; the whole file is then compared with the original.
    FailureNote restore;
    const bool restored = writeAndProve(fd, *original, content.size(), ranges, restore) &&
                          holdsAt(fd, 0, *original, restore);
    if (!restored) {
        // Moved, not copied: no memory is asked for now.
        return {false, std::move(*backup), std::move(stopsDeferred)};
    }
    ::unlink(backup->c_str());
    return {};
}

} // namespace vexilon::posix
