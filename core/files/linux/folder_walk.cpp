#include "core/files/linux/folder_walk.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <string_view>
#include <utility>

namespace vexilon::linux_io {
namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMostLinks = 40;

using Parts = std::deque<std::string>;

// The parts of a path in order, without the empty ones and ".", which lead nowhere else.
Parts partsOf(std::string_view path) {
    Parts parts;
    while (!path.empty()) {
        const std::size_t slash = std::min(path.find('/'), path.size());
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        path.remove_prefix(std::min(path.size(), slash + 1));
    }
    return parts;
}

// The path of the folder one part up, as the user would write it.
std::string parentPath(const std::string& path) {
    const PathParts parts = splitPath(path);
    if (path == "/") {
        return path;
    }
    if (path == "." || parts.name == "..") {
        return joinPath(path, "..");
    }
    return parts.folder;
}

// The root for an absolute path, else the current folder.
FileResult<Folder> startOf(std::string_view path) {
    const char* start = path.starts_with('/') ? "/" : ".";
    const int fd = ::open(start, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return lastFailure();
    }
    return Folder(fd, start);
}

// The folder in one call, where the kernel has openat2 and no link lies on the way; nothing
// otherwise, and the walk decides.
std::optional<Folder> openWithoutLinks(const std::string& path) {
#ifdef SYS_openat2
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (fd >= 0) {
        return Folder(static_cast<int>(fd), path);
    }
#endif
    (void)path;
    return std::nullopt;
}

// A path being walked: the folder reached, and the links followed on the way. A walk to a
// folder of the user's own takes only folders and links of theirs or root's, and makes those
// that are missing.
struct Walk {
    Folder at;
    bool ownOnly = false;
    int links = 0;
};

Unexpected<FileError> unsafe() {
    return Unexpected(FileError{FileFault::Unsafe});
}

// Whether what the walk reached may be taken: any folder or link, or on a walk to a folder of
// the user's own, only the user's or root's.
bool trusted(const Walk& walk, uid_t owner) {
    return !walk.ownOnly || owner == ::geteuid() || owner == 0;
}

// Steps from the walk's folder into the folder part by its descriptor, never through a link as
// the part itself; a missing one is made first on a walk to a folder of the user's own. The
// descriptor, or -1 with errno set.
int openPart(const Walk& walk, const std::string& part) {
    const bool up = part == "..";
    // ".." is never a link: it leads where the walk came from, or above the folder a link led to.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (up ? 0 : O_NOFOLLOW);
    const int fd = ::openat(walk.at.fd(), part.c_str(), flags);
    if (fd >= 0 || errno != ENOENT || !walk.ownOnly || up) {
        return fd;
    }
    if (::mkdirat(walk.at.fd(), part.c_str(), 0700) != 0 && errno != EEXIST) {
        return -1;
    }
    return ::openat(walk.at.fd(), part.c_str(), flags);
}

// What the entry name of the walk's folder leads to when it is a link the rule lets this process
// follow; nothing when it is no link.
FileResult<std::optional<std::string>> linkTarget(Walk& walk, const std::string& name) {
    // The link itself, held, so that its owner and its target are read from one entry.
    const int link = ::openat(walk.at.fd(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) {
        return lastFailure();
    }
    std::string target(PATH_MAX, '\0');
    struct stat status {};
    const FileResult<struct stat> folder = statusOf(walk.at.fd());
    int error = 0;
    ssize_t length = -1;
    if (::fstat(link, &status) != 0 || !folder) {
        error = errno;
    } else if (S_ISLNK(status.st_mode)) {
        length = ::readlinkat(link, "", target.data(), target.size());
        error = length < 0 ? errno : 0;
    }
    ::close(link);
    if (error != 0) {
        return failure(error);
    }
    if (!S_ISLNK(status.st_mode)) {
        return std::optional<std::string>();
    }
    if (!trusted(walk, status.st_uid)) {
        return unsafe();
    }
    if (plantedByAnother(*folder, status.st_uid)) {
        return failure(EACCES);
    }
    if (++walk.links > kMostLinks) {
        return failure(ELOOP);
    }
    if (length == 0) {
        return failure(ENOENT); // an empty link leads nowhere
    }
    if (static_cast<std::size_t>(length) >= target.size()) {
        return failure(ENAMETOOLONG);
    }
    target.resize(static_cast<std::size_t>(length));
    return std::optional<std::string>(std::move(target));
}

// Goes on from where a link lies to where it leads: its parts come before the rest of the path,
// and an absolute one starts again at the root.
FileResult<void> follow(Walk& walk, const std::string& target, Parts& rest) {
    if (target.starts_with('/')) {
        FileResult<Folder> root = startOf(target);
        if (!root) {
            return failureOf(std::move(root));
        }
        walk.at = std::move(*root);
    }
    Parts parts = partsOf(target);
    rest.insert(rest.begin(), std::make_move_iterator(parts.begin()),
                std::make_move_iterator(parts.end()));
    return {};
}

// Steps from the walk's folder into the folder named part; a link is followed where the rule
// lets it be, its target's parts put before the rest.
FileResult<void> stepInto(Walk& walk, const std::string& part, Parts& rest) {
    const int fd = openPart(walk, part);
    if (fd >= 0) {
        const bool up = part == "..";
        Folder next(fd, up ? parentPath(walk.at.path()) : walk.at.pathOf(part));
        const FileResult<struct stat> status = statusOf(next.fd());
        if (!status) {
            return Unexpected(status.error());
        }
        if (!trusted(walk, status->st_uid)) {
            return unsafe();
        }
        walk.at = std::move(next);
        return {};
    }
    const int error = errno;
    if (part == ".." || (error != ELOOP && error != ENOTDIR)) {
        return failure(error);
    }
    FileResult<std::optional<std::string>> target = linkTarget(walk, part);
    if (!target) {
        return failureOf(std::move(target));
    }
    if (!*target) {
        return failure(error); // a file, where a folder was named
    }
    return follow(walk, **target, rest);
}

FileResult<void> walkThrough(Walk& walk, Parts rest) {
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        if (FileResult<void> stepped = stepInto(walk, part, rest); !stepped) {
            return stepped;
        }
    }
    return {};
}

// A name that leads to a folder, rather than to a file in one.
bool namesFolder(const std::string& name) {
    return name.empty() || name == "." || name == "..";
}

// A second descriptor of the same folder, held apart from the walk that goes on from it.
FileResult<Folder> heldApart(const Folder& folder) {
    const int fd = ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        return lastFailure();
    }
    return Folder(fd, folder.path());
}

} // namespace

bool plantedByAnother(const struct stat& folder, uid_t owner) {
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && owner != ::geteuid() && owner != folder.st_uid;
}

// The folder the path leads to, walked from its start.
FileResult<Folder> walkTo(const std::string& path, bool ownOnly) {
    FileResult<Folder> start = startOf(path);
    if (!start) {
        return start;
    }
    Walk walk{std::move(*start), ownOnly};
    const FileResult<struct stat> status = statusOf(walk.at.fd());
    if (!status) {
        return Unexpected(status.error());
    }
    if (!trusted(walk, status->st_uid)) {
        return unsafe();
    }
    if (FileResult<void> walked = walkThrough(walk, partsOf(path)); !walked) {
        return failureOf(std::move(walked));
    }
    return std::move(walk.at);
}

FileResult<Folder> openFolder(const std::string& path) {
    if (std::optional<Folder> direct = openWithoutLinks(path)) {
        return std::move(*direct);
    }
    return walkTo(path, false);
}

FileResult<Folder> openOwnFolder(const std::string& path) {
    return walkTo(path, true);
}

FileResult<Place> placeOf(const std::string& path) {
    const PathParts parts = splitPath(path);
    if (namesFolder(parts.name)) {
        return failure(EISDIR);
    }
    FileResult<Folder> folder = openFolder(parts.folder);
    if (!folder) {
        return failureOf(std::move(folder));
    }
    Walk walk{std::move(*folder)};
    std::string name = parts.name;
    // Where the first link lies: a link that leads nowhere is replaced itself.
    std::optional<Place> firstLink;
    const auto nowhere = [&](Place missing) -> FileResult<Place> {
        return firstLink ? std::move(*firstLink) : std::move(missing);
    };
    for (;;) {
        const FileResult<struct stat> entry = walk.at.entry(name);
        if (!entry && entry.error().code == ENOENT) {
            return nowhere(Place{std::move(walk.at), std::move(name), std::nullopt});
        }
        if (!entry) {
            return Unexpected(entry.error());
        }
        if (!S_ISLNK(entry->st_mode)) {
            return Place{std::move(walk.at), std::move(name), *entry};
        }
        FileResult<std::optional<std::string>> target = linkTarget(walk, name);
        if (!target) {
            return failureOf(std::move(target));
        }
        if (!*target) {
            return failure(EAGAIN); // the link was changed while it was followed
        }
        if (!firstLink) {
            FileResult<Folder> apart = heldApart(walk.at);
            if (!apart) {
                return failureOf(std::move(apart));
            }
            firstLink = Place{std::move(*apart), name, std::nullopt};
        }
        const std::string leadsTo = splitPath(**target).name;
        if (namesFolder(leadsTo)) {
            return failure(EISDIR);
        }
        // The target's folders are walked from the link's folder; its last part is the next name.
        Parts rest;
        if (FileResult<void> followed = follow(walk, **target, rest); !followed) {
            return failureOf(std::move(followed));
        }
        rest.pop_back();
        if (FileResult<void> walked = walkThrough(walk, std::move(rest)); !walked) {
            if (walked.error().code == ENOENT) {
                return std::move(*firstLink);
            }
            return failureOf(std::move(walked));
        }
        name = leadsTo;
    }
}

} // namespace vexilon::linux_io
