#pragma once

#include "core/files/linux/posix_io.h"

#include <sys/stat.h>

namespace vexilon::posix {

// Gives the copy everything of the original that replacing the original by the copy would lose
// otherwise: the owner and the group, the permission bits, every extended attribute, POSIX ACLs
// among them, NTFS's attribute word and the inode flags. The copy must still be empty, as some
// flags are only taken then. False as soon as one of them cannot be kept; the note says why.
[[nodiscard]] bool copyTraits(int original, const struct stat& status, int copy, FailureNote& note);

} // namespace vexilon::posix
