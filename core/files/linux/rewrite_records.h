#pragma once

#include "core/files/linux/posix_io.h"
#include "core/files/rewrite_record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The records of rewrites in place, one a file named by the identity of the file rewritten: in
// $XDG_STATE_HOME/vexilon-stats-editor/rewrites (~/.local/state/... by default), or where that
// takes none, hidden beside the file itself.
namespace vexilon::linux_io {

// The state folder's leaf for backups, and how a backup's name ends.
inline constexpr std::string_view kBackups = "backups";
inline constexpr std::string_view kBackupSuffix = ".bak";

[[nodiscard]] FileIdentity identityOf(const struct stat& status);

// Makes the record of a rewrite of the file, whose folder is beside, durable; a rewrite that
// cannot have one is not begun.
[[nodiscard]] FileResult<void> keepRewriteRecord(const FileIdentity& file, const Folder& beside,
                                                 const RewriteRecord& record);
// The record of the file, whose folder is beside, or nothing where none is.
[[nodiscard]] FileResult<std::optional<RewriteRecord>> findRewriteRecord(const FileIdentity& file,
                                                                         const Folder* beside);
// Removes the record of the file, wherever it is.
void dropRewriteRecord(const FileIdentity& file, const Folder* beside);
// Removes the backup a record names, and only a plain file with a backup's name, through the
// folder it was made in: the held folder beside the file, or the state folder of backups. A path
// that leads anywhere else now, through a link or after a move, removes nothing.
void removeRecordedBackup(const std::string& backup, const Folder* beside);
// Whether the backup a record names, reached on the terms of removeRecordedBackup, holds exactly
// the content.
[[nodiscard]] bool recordedBackupHolds(const std::string& backup, const Folder& beside,
                                       std::span<const std::uint8_t> content);

} // namespace vexilon::linux_io
