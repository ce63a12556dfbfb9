#pragma once

#include "core/files/commit_policy.h"
#include "core/files/windows/win_io.h"
#include "core/files/windows/win_text.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace vexilon::windows {

[[nodiscard]] FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info);

// The path as the user may type it again: without the long-path prefix.
[[nodiscard]] std::string shownPath(const std::wstring& path);

// A folder of the program's own held open as itself, never through a reparse point (a junction
// or a symbolic link), and without FILE_SHARE_DELETE, so that no other program renames, removes
// or replaces it while the handle lives: whatever is made in it by path lands in this folder.
class HeldFolder {
public:
    // A reparse point fails with FileFault::Unsafe, anything but a folder without a reason.
    [[nodiscard]] static FileResult<HeldFolder> open(const std::wstring& path);

    [[nodiscard]] const std::wstring& path() const noexcept { return m_path; }
    [[nodiscard]] const FileIdentity& identity() const noexcept { return m_identity; }

private:
    HeldFolder(Handle handle, std::wstring path, const FileIdentity& identity);

    Handle m_handle;
    std::wstring m_path;
    FileIdentity m_identity;
};

// %LOCALAPPDATA%\vexilon-stats-editor\leaf, with make made where it is missing: the folders of
// the program's own, each held on the terms of HeldFolder, from the first to the last, for as
// long as this lives. A reparse point on the way fails with FileFault::Unsafe and the path as
// the reason.
class StateFolder {
public:
    [[nodiscard]] static FileResult<StateFolder> open(const wchar_t* leaf, bool make);

    [[nodiscard]] const HeldFolder& last() const { return m_chain.back(); }

private:
    explicit StateFolder(std::vector<HeldFolder> chain) : m_chain(std::move(chain)) {}

    std::vector<HeldFolder> m_chain;
};

// The steps of a commit on Windows, for the file that file holds and the long path names. The
// new copy is made beside the file, flushed and read back, and ReplaceFileW puts it in place with
// the old file's ACL, attributes, streams and object id; the route is taken only for a file of one
// link and none of the attributes a new copy would not carry over, or that forbid replacing it.
// The held handle is closed just before, since the replace must open the file itself, and opened
// again on the file the name then leads to.
class WindowsCommit final : public CommitPlatform {
public:
    WindowsCommit(Handle& file, std::wstring path, const FileIdentity& opened);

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
    // The folder of the place, for backups or for records; the state folder is opened, and with
    // make made, the first time it is asked for. None where there is none.
    const std::wstring* folderOf(KeptPlace place, const wchar_t* leaf, bool make);

    Handle& m_file;
    std::wstring m_path;
    FileIdentity m_opened;
    PathParts m_parts;
    std::optional<StateFolder> m_backups;
    std::optional<StateFolder> m_records;
};

} // namespace vexilon::windows
