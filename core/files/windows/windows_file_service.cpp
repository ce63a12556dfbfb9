#include "core/files/file_service.h"

#include "core/files/commit_policy.h"
#include "core/files/windows/win_io.h"
#include "core/files/windows/win_text.h"
#include "core/files/windows/windows_commit.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

// Every Windows call of the file service lives in this folder. Names are long UTF-16 paths;
// share modes are the locks: readers share the file with readers only, a patch holds it alone.
namespace vexilon {
namespace {

using windows::failure;
using windows::failureOf;
using windows::Handle;
using windows::lastFailure;

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return windows::identityOf(a) == windows::identityOf(b);
}

class WindowsRomFile final : public HeldFile {
public:
    WindowsRomFile(Handle file, std::wstring path, bool writable, FileIdentity identity)
        : m_file(std::move(file)), m_path(std::move(path)), m_writable(writable),
          m_identity(identity), m_opened(identity) {}

    FileIdentity identity() const override { return m_identity; }

    // The records lie in the state folder, or beside the file.
    FileResult<std::optional<RewriteRecord>> rewriteRecord() override {
        windows::WindowsCommit records(m_file, m_path, m_opened);
        return windows::described(findRewrite(records));
    }
    void forgetRewrite(const RewriteRecord& record, bool removeBackup) override {
        windows::WindowsCommit records(m_file, m_path, m_opened);
        vexilon::forgetRewrite(records, record, removeBackup);
    }

    FileResult<std::int64_t> size() override {
        return windows::described(windows::fileSize(m_file.get()));
    }

    FileResult<std::vector<std::uint8_t>> readWhole() override {
        return windows::described(readContent());
    }

    FileResult<CommitRoute> commit(std::span<const std::uint8_t> content) override {
        return windows::described(commitWhole(content));
    }

private:
    FileResult<std::vector<std::uint8_t>> readContent() {
        FileResult<std::int64_t> expected = windows::fileSize(m_file.get());
        if (!expected) {
            return failureOf(std::move(expected));
        }
        std::vector<std::uint8_t> bytes;
        try {
            bytes.resize(static_cast<std::size_t>(*expected));
        } catch (const std::bad_alloc&) {
            Unexpected<FileError> shortage = failure(ERROR_NOT_ENOUGH_MEMORY);
            shortage.error().fault = FileFault::NoMemory;
            return shortage;
        }
        if (FileResult<void> read = windows::readInto(m_file.get(), 0, bytes); !read) {
            return failureOf(std::move(read));
        }
        return bytes;
    }

    FileResult<CommitRoute> commitWhole(std::span<const std::uint8_t> content) {
        m_stopsUntilTold.reset();
        if (!m_writable || !m_file.valid()) {
            return failure(ERROR_ACCESS_DENIED);
        }
        try {
            return commitChecked(content);
        } catch (const std::bad_alloc&) {
            return failure(ERROR_NOT_ENOUGH_MEMORY);
        }
    }

    FileResult<CommitRoute> commitChecked(std::span<const std::uint8_t> content) {
        BY_HANDLE_FILE_INFORMATION held{};
        if (::GetFileInformationByHandle(m_file.get(), &held) == 0) {
            return lastFailure();
        }
        windows::WindowsCommit commit(m_file, m_path, windows::identityOf(held));
        FileResult<CommitRoute> route = commitByPolicy(commit, content, m_stopsUntilTold);
        // A new copy's handle was opened again on the file the name leads to now.
        BY_HANDLE_FILE_INFORMATION placed{};
        if (route && *route == CommitRoute::NewCopy && m_file.valid() &&
            ::GetFileInformationByHandle(m_file.get(), &placed) != 0) {
            m_identity = windows::identityOf(placed);
        }
        return route;
    }

    Handle m_file;
    std::wstring m_path;
    bool m_writable;
    FileIdentity m_identity;
    FileIdentity m_opened;
    // Held with the file after a failure that names a kept copy of the original, so that the user
    // hears where it is before a stop ends it all.
    std::optional<StopsDeferred> m_stopsUntilTold;
};

// The errors with which an open says that another program holds the file in a way it excludes.
bool heldElsewhere(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Opens the file, trying again while another holder keeps it, up to kHeldFileWait, as the locks
// on Linux wait; GetLastError says why not.
Handle openWaiting(const std::wstring& name, DWORD access, DWORD share) {
    const auto giveUp = std::chrono::steady_clock::now() + kHeldFileWait;
    for (;;) {
        Handle file(::CreateFileW(name.c_str(), access, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = ::GetLastError();
        if (file.valid() || !heldElsewhere(error) || std::chrono::steady_clock::now() >= giveUp) {
            ::SetLastError(error);
            return file;
        }
        ::Sleep(static_cast<DWORD>(kHeldFileRetry.count()));
    }
}

class WindowsFileService final : public FileService {
public:
    FileResult<std::int64_t> sizeByName(const std::string& path) override {
        return windows::described(sizeOfName(path));
    }

    FileResult<std::unique_ptr<HeldFile>> openForReading(const std::string& path) override {
        return windows::described(open(path, GENERIC_READ, FILE_SHARE_READ));
    }

    FileResult<std::unique_ptr<HeldFile>> openForReadWrite(const std::string& path) override {
        return windows::described(open(path, GENERIC_READ | GENERIC_WRITE, 0));
    }

    FileResult<std::unique_ptr<HeldFile>> openDocument(const std::string& path) override {
        return windows::described(
            open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
    }

    FileResult<void> writeNewFile(const std::string& path,
                                  std::span<const std::uint8_t> content) override {
        return windows::described(writeWhole(path, content));
    }

    // One file is one volume and file index, whichever names and links lead to it.
    bool isSameFile(const std::string& a, const std::string& b) override {
        const std::optional<BY_HANDLE_FILE_INFORMATION> first = identityOf(a);
        const std::optional<BY_HANDLE_FILE_INFORMATION> second = identityOf(b);
        return first && second && sameFile(*first, *second);
    }

private:
    static std::optional<BY_HANDLE_FILE_INFORMATION> identityOf(const std::string& path) {
        if (path.empty()) {
            return std::nullopt;
        }
        FileResult<std::wstring> name = windows::longPath(path);
        if (!name) {
            return std::nullopt;
        }
        // Asking for attributes only passes any share mode.
        Handle file(::CreateFileW(name->c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION identity{};
        if (!file.valid() || ::GetFileInformationByHandle(file.get(), &identity) == 0) {
            return std::nullopt;
        }
        return identity;
    }

    static FileResult<std::int64_t> sizeOfName(const std::string& path) {
        if (path.empty()) {
            return failure(0);
        }
        FileResult<std::wstring> name = windows::longPath(path);
        if (!name) {
            return failureOf(std::move(name));
        }
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (::GetFileAttributesExW(name->c_str(), GetFileExInfoStandard, &data) == 0) {
            return lastFailure();
        }
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return kFolderSize;
        }
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32U) |
                                         data.nFileSizeLow);
    }

    static FileResult<void> writeWhole(const std::string& path,
                                       std::span<const std::uint8_t> content) {
        if (path.empty()) {
            return failure(0);
        }
        FileResult<std::wstring> target = windows::longPath(path);
        if (!target) {
            return failureOf(std::move(target));
        }
        const DWORD attributes = ::GetFileAttributesW(target->c_str());
        const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
        if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return failure(ERROR_ACCESS_DENIED);
        }
        const windows::PathParts parts = windows::splitPath(*target);
        FileResult<windows::NewCopy> copy =
            windows::NewCopy::create(parts.folder, windows::nameStem(parts.name));
        // No other route: a part of a new file is never left.
        if (!copy) {
            return failureOf(std::move(copy));
        }
        if (FileResult<void> written = windows::writeWholeAndProve(copy->handle(), content);
            !written) {
            return written;
        }
        if (FileResult<void> closed = copy->close(); !closed) {
            return closed;
        }
        // Over an existing file the replace keeps its ACL and attributes, as a save does.
        const bool placed =
            exists
                ? ::ReplaceFileW(target->c_str(), copy->path().c_str(), nullptr,
                                 REPLACEFILE_WRITE_THROUGH, nullptr, nullptr) != 0
                : ::MoveFileExW(copy->path().c_str(), target->c_str(), MOVEFILE_WRITE_THROUGH) != 0;
        if (!placed) {
            return lastFailure();
        }
        copy->release();
        return {};
    }

    static FileResult<std::unique_ptr<HeldFile>> open(const std::string& path, DWORD access,
                                                      DWORD share) {
        if (path.empty()) {
            return failure(0);
        }
        FileResult<std::wstring> name = windows::longPath(path);
        if (!name) {
            return failureOf(std::move(name));
        }
        const DWORD attributes = ::GetFileAttributesW(name->c_str());
        // A folder opened as a file is denied, as Windows itself does; so is a read-only file
        // opened for writing, also where the system would let it be (wine run as root).
        const bool folder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES &&
                              (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                              (access & GENERIC_WRITE) != 0;
        if (folder || readOnly) {
            return failure(ERROR_ACCESS_DENIED);
        }
        Handle file = openWaiting(*name, access, share);
        if (!file.valid()) {
            const DWORD error = ::GetLastError();
            if (heldElsewhere(error)) {
                return Unexpected(heldByAnother(static_cast<int>(error), path));
            }
            return failure(error);
        }
        if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
            return failure(ERROR_INVALID_PARAMETER);
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (::GetFileInformationByHandle(file.get(), &info) == 0) {
            return lastFailure();
        }
        return std::make_unique<WindowsRomFile>(std::move(file), std::move(*name),
                                                (access & GENERIC_WRITE) != 0,
                                                windows::identityOf(info));
    }
};

} // namespace

std::unique_ptr<FileService> makePlatformFileService() {
    return std::make_unique<WindowsFileService>();
}

} // namespace vexilon
