#pragma once

#include "core/files/linux/posix_io.h"

#include <sys/stat.h>

namespace vexilon::linux_io {

// Gives the copy everything of the original that replacing the original by the copy would lose
// otherwise: the owner and the group, the permission bits, every extended attribute, POSIX ACLs
// among them, NTFS's attribute word and the inode flags. The copy must still be empty, as some
// flags are only taken then. Fails as soon as one of them cannot be kept, with the reason why.
[[nodiscard]] FileResult<void> copyTraits(int original, const struct stat& status, int copy);

} // namespace vexilon::linux_io
