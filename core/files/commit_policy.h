#pragma once

#include "core/files/file_service.h"
#include "core/files/rewrite_record.h"
#include "core/files/stops_deferred.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// How a held file's new content is put in place, the same on every platform: by a complete new
// copy where that keeps everything about the file, else by a rewrite of the file itself behind a
// durable backup and a durable record of the rewrite, so that a stop, a crash or a power loss
// leaves the old content, the new one, or a file that the next open finds told. The platform
// supplies the steps (CommitPlatform); the order of them, and what each failure leaves, is here.
namespace vexilon {

// Where a backup or a record is kept: in the folder beside the file, or in the program's state
// folder (on Linux $XDG_STATE_HOME/vexilon-stats-editor, on Windows
// %LOCALAPPDATA%\vexilon-stats-editor), private to the user.
enum class KeptPlace { Beside, State };

// A backup the platform made, to be found and removed through the folder it lies in.
struct Backup {
    KeptPlace place = KeptPlace::Beside;
    std::string name; // in its folder
    std::string path; // as the user may open it
};

// How a backup's name ends.
inline constexpr std::string_view kBackupSuffix = ".bak";

// The steps of a commit that each platform takes its own way, for one held file and the folder
// its name leads to, both held for as long as this object lives.
class CommitPlatform {
public:
    virtual ~CommitPlatform() = default;

    // The held file as it was opened: the identity its records are kept under.
    [[nodiscard]] virtual FileIdentity identity() = 0;
    // Whether the file's name still leads to the held file; a name that leads elsewhere fails
    // without a reason.
    [[nodiscard]] virtual FileResult<void> stillNamed() = 0;
    // Replaces the file by a complete, durable and verified new copy, in one step that leaves the
    // old file untouched on any failure; nothing where that route cannot keep everything about the
    // file (more than one name, an attribute or a flag a copy would lose), and the commit goes on
    // in place.
    [[nodiscard]] virtual std::optional<FileResult<void>>
    replaceByNewCopy(std::span<const std::uint8_t> content) = 0;

    // The held file's whole content.
    [[nodiscard]] virtual FileResult<std::vector<std::uint8_t>> read() = 0;
    // All of the bytes at offset, through the held file.
    [[nodiscard]] virtual FileResult<void> writeAt(std::size_t offset,
                                                   std::span<const std::uint8_t> bytes) = 0;
    // Cuts or extends the held file to size when it is another, and flushes it to the disk.
    [[nodiscard]] virtual FileResult<void> resizeAndFlush(std::size_t oldSize,
                                                          std::size_t size) = 0;
    // The held file's size is size, and it holds the bytes at offset, read back without asking
    // for memory, so that neither can fail for want of it after the first write.
    [[nodiscard]] virtual FileResult<void> hasSize(std::size_t size) = 0;
    [[nodiscard]] virtual FileResult<void> holdsAt(std::size_t offset,
                                                   std::span<const std::uint8_t> bytes) = 0;

    // A durable, verified copy of the original in the place, named "STEM.XXXXXX.bak" and given
    // the file's owner with no wider a mode where the system has them. beforeNaming is told the
    // path the copy is about to take, and its failure is the backup's. A state folder that is not
    // the user's alone fails with FileFault::Unsafe and the folder's path as its reason.
    using BeforeNaming = std::function<FileResult<void>(const std::string& path)>;
    [[nodiscard]] virtual FileResult<Backup> backUp(KeptPlace place,
                                                    std::span<const std::uint8_t> original,
                                                    const BeforeNaming& beforeNaming) = 0;
    // The backup that the path leads to, in one of the places, held; nothing where it leads to
    // no place of backups, through a link, after a move, or to no plain file.
    [[nodiscard]] virtual std::optional<Backup> backupAt(const std::string& path) = 0;
    // Whether the backup holds exactly the content.
    [[nodiscard]] virtual bool backupHolds(const Backup& backup,
                                           std::span<const std::uint8_t> content) = 0;
    // Removes the backup through the folder it lies in.
    virtual void removeBackup(const Backup& backup) = 0;

    // Makes the stored record durable under the name in the place, replacing one of that name.
    [[nodiscard]] virtual FileResult<void> keepRecord(KeptPlace place, const std::string& name,
                                                      std::span<const std::uint8_t> stored) = 0;
    // The stored record of that name in the place, or nothing where none is.
    [[nodiscard]] virtual FileResult<std::optional<std::vector<std::uint8_t>>>
    findRecord(KeptPlace place, const std::string& name) = 0;
    virtual void dropRecord(KeptPlace place, const std::string& name) = 0;
};

// Replaces the whole content of the held file; succeeds only once the new content is durably in
// place and verified, by the route it took. Before either route the name must still lead to the
// held file. In place, first a complete copy of the original is made durable, beside the file
// where its folder allows, else in the state folder, and before the copy takes its name a record
// of the rewrite naming it; then only the byte ranges that change are written, flushed and read
// back, and the name is checked once more. On any failure the original ranges go back; the copy
// and the record go unless putting them back failed too: then the failure names where the copy
// lies, and stopsUntilTold keeps a stop of the process waiting until the user has been told. From
// the copy until its removal a stop waits for the file to be whole.
//
// A file that still has the record of an earlier, stopped rewrite, whose backup holds exactly the
// content (a restore putting it back), is rewritten behind that backup and that record, which
// stay as they are for the caller to forget: whatever a stop leaves is then still a mix of what
// the backup holds and what the record says was written, so the next open names the backup that
// holds the file as it was, never a copy of the torn file.
[[nodiscard]] FileResult<CommitRoute> commitByPolicy(CommitPlatform& platform,
                                                     std::span<const std::uint8_t> content,
                                                     std::optional<StopsDeferred>& stopsUntilTold);

// The record that an earlier rewrite in place of the file left, where one is there.
[[nodiscard]] FileResult<std::optional<RewriteRecord>> findRewrite(CommitPlatform& platform);
// Removes that record, and with removeBackup the backup it names, only where it lies in a place
// of backups and has a backup's name.
void forgetRewrite(CommitPlatform& platform, const RewriteRecord& record, bool removeBackup);

} // namespace vexilon
