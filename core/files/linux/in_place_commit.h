#pragma once

#include "core/files/linux/posix_io.h"
#include "core/files/linux/stop_signals.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vexilon::linux_io {

// The folder leaf of the program's state folder, $XDG_STATE_HOME/vexilon-stats-editor (by default
// under ~/.local/state), and its path for the user; with make, it and every folder on the way
// are made where they are missing, private to the user, as a new account may have no ~/.local at
// all. Each folder is reached from the one before it by its descriptor, and is the user's or
// root's, the last one open to no one else: a backup or a record that another user could steer,
// or read, would be no safe place for the file's content. One that is not fails with
// FileFault::Unsafe.
[[nodiscard]] FileResult<Folder> stateFolder(std::string_view leaf, bool make, std::string& path);

// Rewrites the file behind fd, whose name in the held folder is name, through the handle itself,
// keeping its inode, links, owner and attributes. First a complete copy of the original is made
// durable, beside the file when its folder allows, else in the user's state folder, and given to
// the file's owner and group with no wider a mode; then only the byte ranges that change are
// written, synced and read back. When the file is proven to hold them, stillNamed says whether
// the name still leads to it: if not, the patch went to a file that is no longer the one named,
// and it is undone. On any failure the original ranges go back; the copy is removed unless
// putting them back failed too: then the failure names where it lies, and stopsUntilTold keeps a
// stop of the process waiting until the user has been told. Between the copy and the first write
// a record of the rewrite is made durable in the state folder; it goes with the copy, and stays
// with it, so that the next open of a file left torn learns where its original is. From the copy
// until its removal a stop, in any of the process's threads, waits for the file to be whole.
[[nodiscard]] FileResult<void> commitInPlace(int fd, const Folder& folder, const std::string& name,
                                             const std::function<bool()>& stillNamed,
                                             std::span<const std::uint8_t> content,
                                             std::optional<StopsDeferred>& stopsUntilTold);

} // namespace vexilon::linux_io
