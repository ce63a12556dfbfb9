#pragma once

#include "core/files/file_service.h"
#include "core/flows/failure.h"

#include <cstdint>
#include <span>
#include <string>

namespace vexilon {

// What an open of a ROM makes of the record that an earlier rewrite in place of it left, told by
// the content it read. The content that rewrite wrote, or the original that its backup holds:
// the record goes, and the backup with it, since the file is whole. A mix of the two: the rewrite
// was stopped half way, and this fails with RewriteStopped, whose text names the file as the path
// gives it and the backup. Anything else: the record is of a file that is gone, whose number
// another file now has; the record goes, and its backup stays. No record, or none that can be
// read, lets the open go on.
[[nodiscard]] Outcome<void> checkStoppedRewrite(HeldFile& file, FileService& files,
                                                std::span<const std::uint8_t> content,
                                                const std::string& path);

// `restore`, and the window's Restore: puts the backup of a stopped rewrite of the ROM at path back
// into it, through the same commit as a patch, then removes the record and the backup. Gives the
// backup's path. Only a file left torn is restored: one found whole, or another file under the
// recorded number, is settled as checkStoppedRewrite settles it and has nothing to restore. Fails
// with NothingToRestore, CantOpenRom, CantReadFile, CantWriteRom or OriginalKeptIn.
[[nodiscard]] Outcome<std::string> restoreRom(FileService& files, const std::string& path);

// `restore --keep`, and the window's "Keep the file as it is": forgets the stopped rewrite of the
// ROM at path, which stays as that rewrite left it; the backup stays where it is, for the user.
// Gives the backup's path. Fails as restoreRom fails before its commit.
[[nodiscard]] Outcome<std::string> keepAsItIs(FileService& files, const std::string& path);

} // namespace vexilon
