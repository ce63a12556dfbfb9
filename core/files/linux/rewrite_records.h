#pragma once

#include "core/files/linux/posix_io.h"
#include "core/files/rewrite_record.h"

#include <optional>
#include <string>

// The records of rewrites in place, one a file named by the identity of the file rewritten: in
// $XDG_STATE_HOME/vexilon-stats-editor/rewrites (~/.local/state/... by default), or where that
// takes none, hidden beside the file itself.
namespace vexilon::linux_io {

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
// Removes the backup a record names, through the folder it lies in, and only a plain file.
void removeRecordedBackup(const std::string& backup);

} // namespace vexilon::linux_io
