#include "core/files/file_service.h"

#include "core/files/windows/console_stops.h"
#include "core/files/windows/win_io.h"
#include "core/files/windows/win_text.h"

#include <windows.h>

#include <memory>
#include <new>
#include <utility>

// Every Windows call of the file service lives in this folder. Names are long UTF-16 paths;
// share modes are the locks: readers share the file with readers only, a patch holds it alone.
namespace vexilon {
namespace {

using windows::FailureNote;
using windows::Handle;

// A file attribute that a new copy would not carry over, or that forbids replacing the file.
constexpr DWORD kKeptOnlyInPlace = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_REPARSE_POINT;

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

enum class Replaced { Done, Failed, CannotKeep };

// The replace route, taken only where it keeps everything about the file: one link, and none of
// the attributes above. The content goes to a new copy beside the ROM, flushed and read back, and
// ReplaceFileW puts it in place with the old file's ACL, attributes, streams and object id. The
// held handle is closed just before, since the replace must open the file itself. On a failure
// the old file keeps its name and content.
Replaced replaceThroughCopy(Handle& held, const BY_HANDLE_FILE_INFORMATION& info,
                            const std::wstring& target, std::span<const std::uint8_t> content,
                            FailureNote& note) {
    if (info.nNumberOfLinks != 1 || (info.dwFileAttributes & kKeptOnlyInPlace) != 0) {
        return Replaced::CannotKeep;
    }
    // Why the route cannot be taken is no failure of the patch; only its own steps' reasons count.
    FailureNote setUp;
    const windows::PathParts parts = windows::splitPath(target);
    std::optional<windows::NewCopy> copy =
        windows::NewCopy::create(parts.folder, windows::nameStem(parts.name), setUp);
    if (!copy) {
        return Replaced::CannotKeep;
    }
    if (!windows::writeWholeAndProve(copy->handle(), content, note) || !copy->close(note)) {
        return Replaced::Failed;
    }
    // The original moves to a backup name inside the call, so that a replace that fails half
    // way can put it back; no stop may come between the two.
    windows::StopsDeferred stops;
    std::optional<windows::NewCopy> spare =
        windows::NewCopy::create(parts.folder, windows::nameStem(parts.name), setUp);
    if (!spare || !spare->close(setUp)) {
        return Replaced::CannotKeep;
    }
    held.reset();
    if (::ReplaceFileW(target.c_str(), copy->path().c_str(), spare->path().c_str(),
                       REPLACEFILE_WRITE_THROUGH, nullptr, nullptr) != 0) {
        copy->release();
        // The original now lies under the spare's name, which its destructor removes.
        held.reset(::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return Replaced::Done;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        // The original was moved to the spare's name and the copy could not follow it in.
        if (::MoveFileExW(spare->path().c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) == 0) {
            spare->release();
            note.fail(error);
            return Replaced::Failed;
        }
        spare->release();
    }
    held.reset(::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    note.fail(error);
    return Replaced::Failed;
}

struct InPlaceResult {
    bool committed = false;
    std::wstring originalKeptIn;
    std::optional<windows::StopsDeferred> stopsUntilTold;
};

// A complete, flushed and verified copy of the original in the folder; its path, or nothing.
std::optional<std::wstring> backUpInto(const std::wstring& folder, const std::wstring& stem,
                                       std::span<const std::uint8_t> original, FailureNote& note) {
    std::optional<windows::NewCopy> copy = windows::NewCopy::create(folder, stem, note);
    if (!copy || !windows::writeWholeAndProve(copy->handle(), original, note)) {
        return std::nullopt;
    }
    return copy->keepAsBackup(note);
}

// Rewrites the held file through its own handle, keeping its links, ACL and attributes, behind a
// complete copy of the original beside it or in the user's backup folder. On a failure the
// original goes back; the copy is removed unless putting it back failed too. From the copy until
// its removal a stop of the process waits for the file to be whole.
InPlaceResult commitInPlace(HANDLE held, const std::wstring& target,
                            std::span<const std::uint8_t> content, FailureNote& note) {
    const std::int64_t size = windows::fileSize(held, note);
    if (size < 0) {
        return {};
    }
    std::vector<std::uint8_t> original(static_cast<std::size_t>(size));
    if (!windows::readInto(held, 0, original, note)) {
        note.fail(ERROR_READ_FAULT);
        return {};
    }
    if (std::equal(original.begin(), original.end(), content.begin(), content.end())) {
        return {true, {}, {}};
    }
    windows::StopsDeferred stops;
    const windows::PathParts parts = windows::splitPath(target);
    const std::wstring stem = windows::nameStem(parts.name);
    // A folder that takes no copy is no failure of the patch yet: the backup folder may.
    FailureNote beside;
    std::optional<std::wstring> backup = backUpInto(parts.folder, stem, original, beside);
    if (!backup) {
        FailureNote elsewhere;
        const std::optional<std::wstring> folder = windows::backupFolder(elsewhere);
        backup = folder ? backUpInto(*folder, stem, original, elsewhere) : std::nullopt;
        if (!backup) {
            note.fail(beside.error() != 0 ? beside.error() : elsewhere.error());
            return {}; // nothing was written: without a copy the file is not touched
        }
    }
    if (windows::writeWholeAndProve(held, content, note)) {
        (void)::DeleteFileW(backup->c_str());
        return {true, {}, {}};
    }
    FailureNote restore;
    if (!windows::writeWholeAndProve(held, original, restore)) {
        return {false, std::move(*backup), std::move(stops)};
    }
    (void)::DeleteFileW(backup->c_str());
    return {};
}

// The path as the user may type it again: without the long-path prefix.
std::string shownPath(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        return "\\\\" + windows::narrow(path.substr(8));
    }
    return windows::narrow(path.rfind(L"\\\\?\\", 0) == 0 ? path.substr(4) : path);
}

class WindowsRomFile final : public RomFile {
public:
    WindowsRomFile(std::shared_ptr<FailureNote> note, Handle file, std::wstring path, bool writable)
        : m_note(std::move(note)), m_file(std::move(file)), m_path(std::move(path)),
          m_writable(writable) {}

    std::int64_t size() override { return windows::fileSize(m_file.get(), *m_note); }

    std::optional<std::vector<std::uint8_t>> readWhole() override {
        const std::int64_t expected = size();
        if (expected < 0) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(expected));
        if (!windows::readInto(m_file.get(), 0, bytes, *m_note)) {
            return std::nullopt;
        }
        return bytes;
    }

    bool commit(std::span<const std::uint8_t> content) override {
        m_originalKeptIn.clear();
        m_stopsUntilTold.reset();
        if (!m_writable || !m_file.valid()) {
            return m_note->fail(ERROR_ACCESS_DENIED);
        }
        try {
            return commitChecked(content);
        } catch (const std::bad_alloc&) {
            return m_note->fail(ERROR_NOT_ENOUGH_MEMORY);
        }
    }

    std::string originalKeptIn() const override { return m_originalKeptIn; }

private:
    bool commitChecked(std::span<const std::uint8_t> content) {
        BY_HANDLE_FILE_INFORMATION held{};
        if (::GetFileInformationByHandle(m_file.get(), &held) == 0) {
            return m_note->fail();
        }
        // The name must still lead to the file this action holds; replacing it would otherwise
        // write into some other file. Asking for attributes only passes any share mode.
        Handle named(::CreateFileW(m_path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION current{};
        if (!named.valid() || ::GetFileInformationByHandle(named.get(), &current) == 0) {
            return m_note->fail();
        }
        named.reset();
        if (!sameFile(held, current)) {
            return false;
        }
        switch (replaceThroughCopy(m_file, held, m_path, content, *m_note)) {
        case Replaced::Done:
            return true;
        case Replaced::Failed:
            return false;
        case Replaced::CannotKeep:
            break;
        }
        InPlaceResult result = commitInPlace(m_file.get(), m_path, content, *m_note);
        if (!result.originalKeptIn.empty()) {
            m_originalKeptIn = shownPath(result.originalKeptIn);
        }
        if (result.stopsUntilTold) {
            m_stopsUntilTold.emplace(std::move(*result.stopsUntilTold));
        }
        return result.committed;
    }

    std::shared_ptr<FailureNote> m_note;
    Handle m_file;
    std::wstring m_path;
    bool m_writable;
    std::string m_originalKeptIn;
    // Held with the file, so that the user hears where the original is before a stop ends it all.
    std::optional<windows::StopsDeferred> m_stopsUntilTold;
};

class WindowsFileService final : public FileService {
public:
    std::int64_t sizeByName(const std::string& path) override {
        m_note->clear();
        if (path.empty()) {
            return -1;
        }
        const std::optional<std::wstring> name = windows::longPath(path, *m_note);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!name || ::GetFileAttributesExW(name->c_str(), GetFileExInfoStandard, &data) == 0) {
            m_note->fail();
            return -1;
        }
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return -2;
        }
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32U) |
                                         data.nFileSizeLow);
    }

    std::unique_ptr<RomFile> openForReading(const std::string& path) override {
        return open(path, GENERIC_READ, FILE_SHARE_READ);
    }

    std::unique_ptr<RomFile> openForReadWrite(const std::string& path) override {
        return open(path, GENERIC_READ | GENERIC_WRITE, 0);
    }

    std::unique_ptr<RomFile> openDocument(const std::string& path) override {
        return open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    }

    bool writeNewFile(const std::string& path, std::span<const std::uint8_t> content) override {
        m_note->clear();
        if (path.empty()) {
            return false;
        }
        const std::optional<std::wstring> target = windows::longPath(path, *m_note);
        if (!target) {
            return false;
        }
        const DWORD attributes = ::GetFileAttributesW(target->c_str());
        const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
        if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return m_note->fail(ERROR_ACCESS_DENIED);
        }
        const windows::PathParts parts = windows::splitPath(*target);
        std::optional<windows::NewCopy> copy =
            windows::NewCopy::create(parts.folder, windows::nameStem(parts.name), *m_note);
        if (!copy || !windows::writeWholeAndProve(copy->handle(), content, *m_note) ||
            !copy->close(*m_note)) {
            return false; // no other route: a part of a new file is never left
        }
        // Over an existing file the replace keeps its ACL and attributes, as a save does.
        const bool placed =
            exists
                ? ::ReplaceFileW(target->c_str(), copy->path().c_str(), nullptr,
                                 REPLACEFILE_WRITE_THROUGH, nullptr, nullptr) != 0
                : ::MoveFileExW(copy->path().c_str(), target->c_str(), MOVEFILE_WRITE_THROUGH) != 0;
        if (!placed) {
            return m_note->fail();
        }
        copy->release();
        return true;
    }

    std::string systemReason() const override { return m_note->text(); }

private:
    std::unique_ptr<RomFile> open(const std::string& path, DWORD access, DWORD share) {
        m_note->clear();
        if (path.empty()) {
            return nullptr;
        }
        std::optional<std::wstring> name = windows::longPath(path, *m_note);
        if (!name) {
            return nullptr;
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
            m_note->fail(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        // Another holder makes the open fail with a sharing violation instead of waiting.
        Handle file(::CreateFileW(name->c_str(), access, share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) {
            m_note->fail();
            return nullptr;
        }
        if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
            m_note->fail(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        return std::make_unique<WindowsRomFile>(m_note, std::move(file), std::move(*name),
                                                (access & GENERIC_WRITE) != 0);
    }

    std::shared_ptr<FailureNote> m_note = std::make_shared<FailureNote>();
};

} // namespace

std::unique_ptr<FileService> makePlatformFileService() {
    return std::make_unique<WindowsFileService>();
}

} // namespace vexilon
