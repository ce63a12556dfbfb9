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
void giveToOwnerOfParent(const Folder& parent, const Folder& made) {
    struct stat parentStatus {};
    struct stat madeStatus {};
    if (::fstat(parent.fd(), &parentStatus) == 0 && parentStatus.st_uid != ::geteuid() &&
        ::fstat(made.fd(), &madeStatus) == 0 && madeStatus.st_uid == ::geteuid()) {
        (void)::fchown(made.fd(), parentStatus.st_uid, parentStatus.st_gid);
    }
}

// $XDG_STATE_HOME/vexilon-stats-editor/backups, by default under ~/.local/state, made private to
// the user where it does not exist yet, with every folder on the way: a new account may have no
// ~/.local at all. Each folder is reached from the one before it by its descriptor.
std::optional<Folder> stateBackupFolder(FailureNote& note) {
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
    const std::string path = joinPath(base, "vexilon-stats-editor/backups");
    std::optional<Folder> folder = Folder::open("/", false, note);
    for (std::size_t at = 1; folder && at < path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string_view part = std::string_view(path).substr(at, slash - at);
        at = slash + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        bool made = false;
        std::optional<Folder> next = folder->openOrMake(part, made, note);
        if (next && made) {
            giveToOwnerOfParent(*folder, *next);
        }
        folder = std::move(next);
    }
    return folder;
}

// A durable, verified copy of the original in the folder, that belongs to the owner of the file
// it copies, with its group and a mode no wider than its own; its name, or nothing.
std::optional<std::string> backUpInto(const Folder& folder, std::string_view stem,
                                      const struct stat& status,
                                      std::span<const std::uint8_t> original, FailureNote& note) {
    std::optional<NewFile> copy = NewFile::create(folder, stem, note);
    if (!copy) {
        return std::nullopt;
    }
    // Only a privileged user can give the copy away; anyone else keeps it, as they can read it.
    (void)::fchown(copy->fd(), status.st_uid, status.st_gid);
    if (::fchmod(copy->fd(), (status.st_mode & 0666) | S_IRUSR) != 0 ||
        !writeRange(copy->fd(), 0, original, note) || ::fsync(copy->fd()) != 0 ||
        !holdsAt(copy->fd(), 0, original, note)) {
        note.fail();
        return std::nullopt;
    }
    std::optional<std::string> kept = copy->keepAs(kBackupSuffix, note);
    // The copy's name must survive a power loss as surely as the writes that follow it.
    if (kept && !folder.sync(note)) {
        ::unlinkat(folder.fd(), kept->c_str(), 0);
        return std::nullopt;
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

std::optional<Backup> backUp(const Folder& folder, const std::string& name,
                             const struct stat& status, std::span<const std::uint8_t> original,
                             FailureNote& note) {
    const std::string_view stem = nameStem(name);
    // A folder that takes no copy is no failure of the patch yet: the state folder may.
    FailureNote beside;
    if (auto kept = backUpInto(folder, stem, status, original, beside)) {
        return Backup{std::nullopt, *kept, folder.pathOf(*kept)};
    }
    FailureNote inState;
    std::optional<Folder> state = stateBackupFolder(inState);
    std::optional<std::string> kept =
        state ? backUpInto(*state, stem, status, original, inState) : std::nullopt;
    if (!kept) {
        note.fail(beside.error() != 0 ? beside.error() : inState.error());
        return std::nullopt;
    }
    std::string path = state->pathOf(*kept);
    return Backup{std::move(state), std::move(*kept), std::move(path)};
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

InPlaceResult commitInPlace(int fd, const Folder& folder, const std::string& name,
                            const std::function<bool()>& stillNamed,
                            std::span<const std::uint8_t> content, FailureNote& note) {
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
        return {stillNamed(), {}, {}};
    }
    // From the backup until it is removed again, a stop waits for the commit's end.
    StopsDeferred stopsDeferred;
    std::optional<Backup> backup = backUp(folder, name, status, *original, note);
    if (!backup) {
        return {}; // nothing was written: without a copy the file is not touched
    }
    if (writeAndProve(fd, content, oldSize, ranges, note) && stillNamed()) {
        backup->remove(folder);
        return {true, {}, {}};
    }
    // Puts the original ranges back; the whole file is then compared with the original.
    FailureNote restore;
    const bool restored = writeAndProve(fd, *original, content.size(), ranges, restore) &&
                          holdsAt(fd, 0, *original, restore);
    if (!restored) {
        // Moved, not copied: no memory is asked for now.
        return {false, std::move(backup->path), std::move(stopsDeferred)};
    }
    backup->remove(folder);
    return {};
}

} // namespace vexilon::posix
