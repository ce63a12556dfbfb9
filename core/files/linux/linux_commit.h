#pragma once

#include "core/files/commit_policy.h"
#include "core/files/linux/folder_walk.h"
#include "core/files/linux/posix_io.h"

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

namespace vexilon::linux_io {

[[nodiscard]] FileIdentity identityOf(const struct stat& status);

// The folder leaf of the program's state folder, $XDG_STATE_HOME/vexilon-stats-editor (by default
// under ~/.local/state), and its path for the user; with make, it and every folder on the way
// are made where they are missing, private to the user, as a new account may have no ~/.local at
// all. Each folder is reached from the one before it by its descriptor, and is the user's or
// root's, the last one open to no one else: a backup or a record that another user could steer,
// or read, would be no safe place for the file's content. One that is not fails with
// FileFault::Unsafe.
[[nodiscard]] FileResult<Folder> stateFolder(std::string_view leaf, bool make, std::string& path);

// The steps of a commit on Linux, for the file that fd holds and path names. Every name is taken
// in a held folder: the one the path's name lies in (a symbolic link's target's folder, the link
// staying a link), and the state folders, each reached through descriptors by the folder walk and
// never by path again. The new copy is an unnamed file until complete, given the old one's owner,
// mode, extended attributes and inode flags, and put in place by one rename in the held folder;
// the route is taken only where that keeps everything about the file, as vim's backupcopy=auto
// chooses. Backups are given to the file's owner and group with no wider a mode.
class LinuxCommit final : public CommitPlatform {
public:
    // place is where the path leads, none where it could not be found, which only a commit needs;
    // held is the file's status when a commit is made.
    LinuxCommit(int fd, std::string path, const FileIdentity& opened, std::optional<Place> place,
                std::optional<struct stat> held);

    // After a commit by a new copy, the copy that has the name now.
    [[nodiscard]] const std::optional<struct stat>& placed() const noexcept { return m_placed; }

    FileIdentity identity() override { return m_opened; }
    FileResult<void> stillNamed() override;
    std::optional<FileResult<void>>
    replaceByNewCopy(std::span<const std::uint8_t> content) override;
    FileResult<std::vector<std::uint8_t>> read() override;
    FileResult<void> writeAt(std::size_t offset, std::span<const std::uint8_t> bytes) override;
    FileResult<void> resizeAndFlush(std::size_t oldSize, std::size_t size) override;
    FileResult<void> hasSize(std::size_t size) override;
    FileResult<void> holdsAt(std::size_t offset, std::span<const std::uint8_t> bytes) override;
    FileResult<Backup> backUp(KeptPlace place, std::span<const std::uint8_t> original,
                              const BeforeNaming& beforeNaming) override;
    std::optional<Backup> backupAt(const std::string& path) override;
    bool backupHolds(const Backup& backup, std::span<const std::uint8_t> content) override;
    void removeBackup(const Backup& backup) override;
    FileResult<void> keepRecord(KeptPlace place, const std::string& name,
                                std::span<const std::uint8_t> stored) override;
    FileResult<std::optional<std::vector<std::uint8_t>>>
    findRecord(KeptPlace place, const std::string& name) override;
    void dropRecord(KeptPlace place, const std::string& name) override;

private:
    // The held folder of the place, for backups or for records; the state folder is opened, and
    // with make made, the first time it is asked for. None where there is none.
    const Folder* folderOf(KeptPlace place, std::string_view leaf, bool make);
    // The name leads to the file, both in the held folder and as the user gave it.
    bool leadsTo(const struct stat& expected) const;

    int m_fd;
    std::string m_path;
    FileIdentity m_opened;
    std::optional<Place> m_place;
    std::optional<struct stat> m_held;
    std::optional<struct stat> m_placed;
    std::optional<Folder> m_backups;
    std::optional<Folder> m_records;
};

} // namespace vexilon::linux_io
