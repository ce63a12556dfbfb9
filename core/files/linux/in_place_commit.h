#pragma once

#include "core/files/linux/posix_io.h"
#include "core/files/linux/stop_signals.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace vexilon::posix {

// Rewrites the file behind fd, whose name in the held folder is name, through the handle itself,
// keeping its inode, links, owner and attributes. First a complete copy of the original is made
// durable, beside the file when its folder allows, else in the user's state folder, and given to
// the file's owner and group with no wider a mode; then only the byte ranges that change are
// written, synced and read back. When the file is proven to hold them, stillNamed says whether
// the name still leads to it: if not, the patch went to a file that is no longer the one named,
// and it is undone. On any failure the original ranges go back; the copy is removed unless
// putting them back failed too: then the failure names where it lies, and stopsUntilTold keeps a
// stop of the process waiting until the user has been told. From the copy until its removal a
// stop, in any of the process's threads, waits for the file to be whole.
[[nodiscard]] FileResult<void> commitInPlace(int fd, const Folder& folder, const std::string& name,
                                             const std::function<bool()>& stillNamed,
                                             std::span<const std::uint8_t> content,
                                             std::optional<StopsDeferred>& stopsUntilTold);

} // namespace vexilon::posix
