#pragma once

#include "core/files/linux/posix_io.h"
#include "core/files/linux/stop_signals.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace vexilon::posix {

struct InPlaceResult {
    bool committed = false;
    // Where a complete copy of the original lies, when the file could not be put back as it was.
    std::string originalKeptIn;
    // With such a copy, a stop of the process waits on until the user has been told where it is.
    std::optional<StopsDeferred> stopsUntilTold;
};

// Rewrites the file behind fd, whose name in the held folder is name, through the handle itself,
// keeping its inode, links, owner and attributes. First a complete copy of the original is made
// durable, beside the file when its folder allows, else in the user's state folder, and given to
// the file's owner and group with no wider a mode; then only the byte ranges that change are
// written, synced and read back. When the file is proven to hold them, stillNamed says whether
// the name still leads to it: if not, the patch went to a file that is no longer the one named,
// and it is undone. On any failure the original ranges go back; the copy is removed unless
// putting them back failed too. From the copy until its removal a stop of the process, in any of
// its threads, waits for the file to be whole.
[[nodiscard]] InPlaceResult commitInPlace(int fd, const Folder& folder, const std::string& name,
                                          const std::function<bool()>& stillNamed,
                                          std::span<const std::uint8_t> content, FailureNote& note);

} // namespace vexilon::posix
