#pragma once

#include "core/files/linux/posix_io.h"

#include <sys/stat.h>

#include <optional>
#include <string>

// Paths turned into held folders one part at a time, each part opened through the descriptor of
// the folder before it and never through a link that the kernel's rule would not follow: in a
// sticky folder that everyone may write, such as /tmp, a link is followed only when its owner owns
// the folder or is this process's user. That rule holds here whatever the system's setting
// (fs.protected_symlinks), and for every part of a path, not only its last. A link it refuses
// fails with EACCES.
namespace vexilon::linux_io {

// An entry that someone else may have planted in the folder: one in a sticky folder that everyone
// may write, owned neither by the folder's owner nor by this process's user. The kernel neither
// follows such a link nor (fs.protected_regular) opens such a file to write into.
[[nodiscard]] bool plantedByAnother(const struct stat& folder, uid_t owner);

// The folder the path leads to.
[[nodiscard]] FileResult<Folder> openFolder(const std::string& path);

// The folder the path leads to, for what only this process's user may see: every folder and link
// on the way is that user's or root's, and a folder that is missing is made, private to the user.
// One of anyone else's fails with FileFault::Unsafe. An absolute path is walked from the root.
[[nodiscard]] FileResult<Folder> openOwnFolder(const std::string& path);

// Where the file a path names lies: its folder, held, and its name there. A link as the last part
// is followed on the same terms, so that the place is the file it leads to; one that leads nowhere
// is its own place, to be replaced by a file of that name.
struct Place {
    Folder folder;
    std::string name;
    std::optional<struct stat> entry; // the file there now, never a link; none where nothing is
};
[[nodiscard]] FileResult<Place> placeOf(const std::string& path);

} // namespace vexilon::linux_io
