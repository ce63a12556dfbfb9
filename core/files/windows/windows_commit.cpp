/*
 * Carries out the single steps of a commit on one held ROM file: putting a new copy in its place,
 * writing in place, and keeping backups and rewrite records. The order of the steps is the
 * caller's; what the steps share is the caller's handle, which a replace closes and opens again,
 * and the two state folders, opened when first needed and then held. Backups and records are
 * written under a temporary name, read back, and only then given their own. Files are compared by
 * volume and file index rather than by path. Error code 0 stands for a check that did not hold,
 * where the system has no words to offer.
 */
#include "core/files/windows/windows_commit.h"

#include "core/rom/rom_image.h"

#include <algorithm>
#include <new>
#include <utility>

namespace vexilon::windows {
namespace {

// folderOf tells backups from records by comparing this pointer, not the text, so callers must
// pass these constants themselves and no equal literal.
constexpr const wchar_t* kBackups = L"backups";
constexpr const wchar_t* kRecords = L"rewrites";
// A record holds a ROM's content and a path; anything larger is no record of ours.
constexpr std::int64_t kMaxRecordSize = kMaxRomFileSize + 65536;

// A file attribute that a new copy would not carry over, or that forbids replacing the file.
constexpr DWORD kKeptOnlyInPlace = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_REPARSE_POINT;

// Asking for attributes only passes any share mode.
constexpr DWORD kAnyShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What the name leads to, a folder as well as a file, through links.
std::optional<BY_HANDLE_FILE_INFORMATION> informationOf(const std::wstring& path) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder at all.
    Handle named(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kAnyShare, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!named.valid() || ::GetFileInformationByHandle(named.get(), &info) == 0) {
        return std::nullopt;
    }
    return info;
}

// The plain file of that name itself, never what a reparse point leads to; an invalid handle for
// anything else, with the system's reason.
Handle openPlainFile(const std::wstring& path, DWORD access, DWORD share) {
    // With FILE_FLAG_OPEN_REPARSE_POINT a link is opened as itself, so the attributes below are
    // the link's own and give it away. The access asked for must include reading attributes, or
    // that query fails and the file is refused.
    Handle file(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (file.valid() && (::GetFileInformationByHandle(file.get(), &info) == 0 ||
                         (info.dwFileAttributes &
                          (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)) {
        // Closed before the error is set, since closing a handle may change the last error that
        // findRecord reads.
        file.reset();
        ::SetLastError(ERROR_ACCESS_DENIED);
    }
    return file;
}

// The replace route did not fit the file; the commit goes on in place.
struct CannotKeep {};

// Two levels of result: CannotKeep means the original is untouched and still held, so writing in
// place may follow; an inner failure is the outcome of the commit itself. After an inner failure
// held may be invalid.
Expected<FileResult<void>, CannotKeep> replaceThroughCopy(Handle& held,
                                                          const BY_HANDLE_FILE_INFORMATION& info,
                                                          const std::wstring& target,
                                                          std::span<const std::uint8_t> content) {
    // With two links, for example, a replace would give only this name the new content, while the
    // other name kept the old file.
    if (info.nNumberOfLinks != 1 || (info.dwFileAttributes & kKeptOnlyInPlace) != 0) {
        return Unexpected(CannotKeep{});
    }
    // Why the route cannot be taken is no failure of the patch; only its own steps' reasons count.
    const PathParts parts = splitPath(target);
    FileResult<NewCopy> copy = NewCopy::create(parts.folder, nameStem(parts.name));
    if (!copy) {
        return Unexpected(CannotKeep{});
    }
    // From here a failure counts as the commit's own. The original has not been touched, and the
    // copy's destructor removes what was written.
    if (FileResult<void> written = writeWholeAndProve(copy->handle(), content); !written) {
        return written;
    }
    if (FileResult<void> closed = copy->close(); !closed) {
        return closed;
    }
    // The original moves to a backup name inside the call, so that a replace that fails half
    // way can put it back; no stop may come between the two.
    StopsDeferred stops;
    // Declared after stops and therefore destroyed before it, so the old original is removed under
    // the spare's name while stops are still deferred.
    FileResult<NewCopy> spare = NewCopy::create(parts.folder, nameStem(parts.name));
    if (!spare || !spare->close()) {
        return Unexpected(CannotKeep{});
    }
    held.reset();
    // Share mode 0 holds the file alone again. If this open fails, held stays invalid and the
    // result of the replace is returned all the same.
    const auto reopen = [&] {
        held.reset(::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    if (::ReplaceFileW(target.c_str(), copy->path().c_str(), spare->path().c_str(),
                       REPLACEFILE_WRITE_THROUGH, nullptr, nullptr) != 0) {
        // The copy's temporary name is gone now that the file bears the target's name, so there is
        // nothing left for its destructor to remove.
        copy->release();
        // The original now lies under the spare's name, which its destructor removes.
        reopen();
        return FileResult<void>();
    }
    // Read at once, because the move and the reopening below make calls that overwrite it.
    const DWORD error = ::GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The original was moved to the spare's name and the copy could not follow it in.
        if (::MoveFileExW(spare->path().c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
            // The spare's name now holds the only copy of the original, so its destructor must not
            // remove it. Nothing lies at target, so held is left invalid.
            spare->release();
            return FileResult<void>(failure(error));
        }
        // The original is back under its own name; the spare's name no longer stands for a file to
        // remove.
        spare->release();
    }
    // The target's name leads to the original, which is locked again before the failure is
    // reported.
    reopen();
    return FileResult<void>(failure(error));
}

std::wstring inFolder(const std::wstring& folder, const std::wstring& name) {
    return folder + L"\\" + name;
}

} // namespace

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32U) | info.nFileIndexLow};
}

std::string shownPath(const std::wstring& path) {
    // The share prefix is tested first because it also begins with the shorter one:
    // \\?\UNC\server\roms\a becomes \\server\roms\a, where cutting only four characters would
    // leave UNC\server\roms\a. A path with neither prefix comes back unchanged.
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        return "\\\\" + narrow(path.substr(8));
    }
    return narrow(path.rfind(L"\\\\?\\", 0) == 0 ? path.substr(4) : path);
}

HeldFolder::HeldFolder(Handle handle, std::wstring path, const FileIdentity& identity)
    : m_handle(std::move(handle)), m_path(std::move(path)), m_identity(identity) {}

FileResult<HeldFolder> HeldFolder::open(const std::wstring& path) {
    Handle folder(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!folder.valid() || ::GetFileInformationByHandle(folder.get(), &info) == 0) {
        return lastFailure();
    }
    // The name's attributes are asked too: wine gives a folder opened as a link none of its own.
    const DWORD named = ::GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set and would read as a reparse point, so a failed
    // query counts as no attributes.
    if (((info.dwFileAttributes | (named == INVALID_FILE_ATTRIBUTES ? 0 : named)) &
         FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return Unexpected(FileError{FileFault::Unsafe});
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return failure(ERROR_DIRECTORY);
    }
    return HeldFolder(std::move(folder), path, identityOf(info));
}

FileResult<StateFolder> StateFolder::open(const wchar_t* leaf, bool make) {
    // Asked without a buffer, the call returns the length with the closing null; the second call
    // returns it without. A value of 10 characters gives 11, then 10, and the resize drops the
    // spare null.
    const DWORD needed = ::GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
    if (needed == 0) {
        return failure(ERROR_ENVVAR_NOT_FOUND);
    }
    std::wstring base(needed, L'\0');
    base.resize(::GetEnvironmentVariableW(L"LOCALAPPDATA", base.data(), needed));
    FileResult<std::wstring> root = longPath(narrow(base));
    if (!root) {
        return failureOf(std::move(root));
    }
    std::wstring path = std::move(*root);
    std::vector<HeldFolder> chain;
    // Each folder is held before the next is made or opened inside it, so the path so far cannot
    // be turned elsewhere in between. CreateDirectoryW makes one level at a time, which also calls
    // for this order.
    for (const wchar_t* part : {L"vexilon-stats-editor", leaf}) {
        path = inFolder(path, part);
        // ERROR_ALREADY_EXISTS also comes back when a file or a link has the name;
        // HeldFolder::open then refuses it.
        if (make && ::CreateDirectoryW(path.c_str(), nullptr) == 0 &&
            ::GetLastError() != ERROR_ALREADY_EXISTS) {
            return lastFailure();
        }
        FileResult<HeldFolder> held = HeldFolder::open(path);
        if (!held && held.error().fault == FileFault::Unsafe) {
            // The path is set as the reason here, and described leaves a reason alone that is not
            // empty.
            return Unexpected(FileError{FileFault::Unsafe, 0, shownPath(path)});
        }
        if (!held) {
            return failureOf(std::move(held));
        }
        chain.push_back(std::move(*held));
    }
    return StateFolder(std::move(chain));
}

// m_parts is split from m_path, not from the parameter, which has been moved from by then; this
// relies on m_path being declared first.
WindowsCommit::WindowsCommit(Handle& file, std::wstring path, const FileIdentity& opened)
    : m_file(file), m_path(std::move(path)), m_opened(opened), m_parts(splitPath(m_path)) {}

// Compares the file behind the handle with the one the name leads to now, through links. Another
// file under the name fails with code 0, a name that cannot be opened with the system's code.
FileResult<void> WindowsCommit::stillNamed() {
    BY_HANDLE_FILE_INFORMATION held{};
    if (!m_file.valid() || ::GetFileInformationByHandle(m_file.get(), &held) == 0) {
        return lastFailure();
    }
    Handle named(::CreateFileW(m_path.c_str(), FILE_READ_ATTRIBUTES, kAnyShare, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION current{};
    if (!named.valid() || ::GetFileInformationByHandle(named.get(), &current) == 0) {
        return lastFailure();
    }
    if (identityOf(held) != identityOf(current)) {
        return failure(0);
    }
    return {};
}

// No value means that the route does not fit and nothing was changed. On success m_file holds the
// new file, while m_opened keeps the identity given at construction.
std::optional<FileResult<void>>
WindowsCommit::replaceByNewCopy(std::span<const std::uint8_t> content) {
    BY_HANDLE_FILE_INFORMATION held{};
    if (::GetFileInformationByHandle(m_file.get(), &held) == 0) {
        return FileResult<void>(lastFailure());
    }
    Expected<FileResult<void>, CannotKeep> replaced =
        replaceThroughCopy(m_file, held, m_path, content);
    if (!replaced) {
        return std::nullopt;
    }
    return std::move(*replaced);
}

FileResult<std::vector<std::uint8_t>> WindowsCommit::read() {
    FileResult<std::int64_t> size = fileSize(m_file.get());
    if (!size) {
        return failureOf(std::move(size));
    }
    std::vector<std::uint8_t> original(static_cast<std::size_t>(*size));
    if (FileResult<void> read = readInto(m_file.get(), 0, original); !read) {
        // A file that ends early fails with code 0, which would give the user no reason, so
        // ERROR_READ_FAULT stands in.
        return read.error().code != 0 ? failureOf(std::move(read)) : failure(ERROR_READ_FAULT);
    }
    return original;
}

FileResult<void> WindowsCommit::writeAt(std::size_t offset, std::span<const std::uint8_t> bytes) {
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    return windows::writeAt(m_file.get(), offset, bytes);
}

FileResult<void> WindowsCommit::resizeAndFlush(std::size_t /*oldSize*/, std::size_t size) {
    return windows::resizeAndFlush(m_file.get(), size);
}

FileResult<void> WindowsCommit::hasSize(std::size_t size) {
    FileResult<std::int64_t> now = fileSize(m_file.get());
    if (!now) {
        return failureOf(std::move(now));
    }
    if (*now != static_cast<std::int64_t>(size)) {
        return failure(0);
    }
    return {};
}

FileResult<void> WindowsCommit::holdsAt(std::size_t offset, std::span<const std::uint8_t> bytes) {
    return windows::holdsAt(m_file.get(), offset, bytes);
}

const std::wstring* WindowsCommit::folderOf(KeptPlace place, const wchar_t* leaf, bool make) {
    if (place == KeptPlace::Beside) {
        return &m_parts.folder;
    }
    // A failed open is not remembered, so a lookup with make false that finds no folder does not
    // stop keepRecord from making it later. The pointer returned leads into this object and lives
    // no longer than it.
    std::optional<StateFolder>& held = leaf == kBackups ? m_backups : m_records;
    if (!held) {
        if (FileResult<StateFolder> state = StateFolder::open(leaf, make)) {
            held = std::move(*state);
        }
    }
    return held ? &held->last().path() : nullptr;
}

FileResult<Backup> WindowsCommit::backUp(KeptPlace place, std::span<const std::uint8_t> original,
                                         const BeforeNaming& beforeNaming) {
    // Opened here rather than by folderOf, which answers with null alone and would lose the reason
    // for the failure.
    if (place == KeptPlace::State && !m_backups) {
        FileResult<StateFolder> state = StateFolder::open(kBackups, true);
        if (!state) {
            return failureOf(std::move(state));
        }
        m_backups = std::move(*state);
    }
    const std::wstring& folder =
        place == KeptPlace::State ? m_backups->last().path() : m_parts.folder;
    FileResult<NewCopy> copy = NewCopy::create(folder, nameStem(m_parts.name));
    if (!copy) {
        return failureOf(std::move(copy));
    }
    if (FileResult<void> written = writeWholeAndProve(copy->handle(), original); !written) {
        return failureOf(std::move(written));
    }
    // The callback gets the path without its prefix, in the same form as the path in the Backup
    // returned.
    FileResult<std::wstring> kept =
        copy->keepAsBackup([&](const std::wstring& path) { return beforeNaming(shownPath(path)); });
    if (!kept) {
        return failureOf(std::move(kept));
    }
    return Backup{place, narrow(splitPath(*kept).name), shownPath(*kept)};
}

// Recognises a path as a backup only when its folder is one of the two known ones, by identity, so
// another spelling of the folder or a link to it still matches.
std::optional<Backup> WindowsCommit::backupAt(const std::string& path) {
    FileResult<std::wstring> full = longPath(path);
    if (!full) {
        return std::nullopt;
    }
    const PathParts parts = splitPath(*full);
    const std::optional<BY_HANDLE_FILE_INFORMATION> named = informationOf(parts.folder);
    if (!named) {
        return std::nullopt;
    }
    for (const KeptPlace place : {KeptPlace::Beside, KeptPlace::State}) {
        const std::wstring* folder = folderOf(place, kBackups, false);
        const std::optional<BY_HANDLE_FILE_INFORMATION> info =
            folder != nullptr ? informationOf(*folder) : std::nullopt;
        if (!info || identityOf(*info) != identityOf(*named)) {
            continue;
        }
        // The first folder that matches settles the answer; the other is not searched for the
        // name.
        if (!openPlainFile(inFolder(*folder, parts.name), FILE_READ_ATTRIBUTES, kAnyShare)
                 .valid()) {
            return std::nullopt;
        }
        return Backup{place, narrow(parts.name), path};
    }
    return std::nullopt;
}

bool WindowsCommit::backupHolds(const Backup& backup, std::span<const std::uint8_t> content) {
    const std::wstring* folder = folderOf(backup.place, kBackups, false);
    const std::optional<std::wstring> name = widen(backup.name);
    if (folder == nullptr || !name) {
        return false;
    }
    // Sharing with readers only keeps writers out while the content is compared.
    const Handle file = openPlainFile(inFolder(*folder, *name), GENERIC_READ, FILE_SHARE_READ);
    const FileResult<std::int64_t> size =
        file.valid() ? fileSize(file.get()) : FileResult<std::int64_t>(failure(0));
    // holdsAt proves only the range it is given, so the size must match too: a file of 5 bytes
    // that begins with the 4 expected ones does not count.
    return size && *size == static_cast<std::int64_t>(content.size()) &&
           windows::holdsAt(file.get(), 0, content);
}

void WindowsCommit::removeBackup(const Backup& backup) {
    const std::wstring* folder = folderOf(backup.place, kBackups, false);
    const std::optional<std::wstring> name = widen(backup.name);
    if (folder == nullptr || !name) {
        return;
    }
    // Removed through its own handle, so that only the plain file opened goes.
    const Handle file =
        openPlainFile(inFolder(*folder, *name), DELETE | FILE_READ_ATTRIBUTES, kAnyShare);
    // This marks the file for deletion, which needs the DELETE access asked for above; it goes
    // once its handles are closed, ours on return. A failure is not reported.
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    if (file.valid()) {
        (void)::SetFileInformationByHandle(file.get(), FileDispositionInfo, &remove, sizeof remove);
    }
}

// The record takes its name only in the last step, so a failure in writing or proving leaves an
// earlier record of that name as it was.
FileResult<void> WindowsCommit::keepRecord(KeptPlace place, const std::string& name,
                                           std::span<const std::uint8_t> stored) {
    const std::wstring* folder = folderOf(place, kRecords, true);
    const std::optional<std::wstring> wide = widen(name);
    if (folder == nullptr || !wide) {
        return failure(0);
    }
    FileResult<NewCopy> made = NewCopy::create(*folder, L"rewrite");
    if (!made) {
        return failureOf(std::move(made));
    }
    if (FileResult<void> written = writeWholeAndProve(made->handle(), stored); !written) {
        return written;
    }
    // Flushed through to the disk with its name, as the writes it tells of will be.
    return made->replace(inFolder(*folder, *wide));
}

// Keeps "no record" apart from "could not tell": a missing folder or file, or a name that is not
// valid UTF-8, succeeds with an empty optional, while a record that is there but cannot be read is
// a failure.
FileResult<std::optional<std::vector<std::uint8_t>>>
WindowsCommit::findRecord(KeptPlace place, const std::string& name) {
    using Found = std::optional<std::vector<std::uint8_t>>;
    const std::wstring* folder = folderOf(place, kRecords, false);
    const std::optional<std::wstring> wide = widen(name);
    if (folder == nullptr || !wide) {
        return Found();
    }
    const Handle file = openPlainFile(inFolder(*folder, *wide), GENERIC_READ, FILE_SHARE_READ);
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return Found();
        }
        return failure(error);
    }
    FileResult<std::int64_t> size = fileSize(file.get());
    if (!size) {
        return failureOf(std::move(size));
    }
    // Checked before memory is asked for, so an oversized file cannot cause a huge allocation; a
    // size of exactly kMaxRecordSize still passes.
    if (*size > kMaxRecordSize) {
        return failure(ERROR_INVALID_DATA);
    }
    std::vector<std::uint8_t> stored;
    try {
        stored.resize(static_cast<std::size_t>(*size));
    } catch (const std::bad_alloc&) {
        // Caught here because rewriteRecord in the service, unlike commitWhole, has no handler for
        // it.
        return failure(ERROR_NOT_ENOUGH_MEMORY);
    }
    if (FileResult<void> read = readInto(file.get(), 0, stored); !read) {
        return failureOf(std::move(read));
    }
    return Found(std::move(stored));
}

// A record that is already gone, or cannot be deleted, is passed over in silence; the state folder
// is not made for this.
void WindowsCommit::dropRecord(KeptPlace place, const std::string& name) {
    const std::wstring* folder = folderOf(place, kRecords, false);
    const std::optional<std::wstring> wide = widen(name);
    if (folder != nullptr && wide) {
        (void)::DeleteFileW(inFolder(*folder, *wide).c_str());
    }
}

} // namespace vexilon::windows
