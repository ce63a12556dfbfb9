// rand_s is declared only with this before the first standard header.
#define _CRT_RAND_S

#include "core/files/windows/win_io.h"

#include "core/files/windows/console_stops.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace vexilon::windows {
namespace {

// Writes go out, and read-backs come in, in pieces of this size, each one checked on its own.
constexpr std::size_t kChunk = 32 * 1024;
// A name holds at most 255 UTF-16 units; temporary and backup names add fewer than 20.
constexpr std::size_t kStemLength = 200;
// Clashes between random names are rare; this many in a row end the search instead of letting it
// run on.
constexpr int kNameAttempts = 100;

// Splits an offset into two 32-bit halves: 0x100000010 becomes Offset 0x10 and OffsetHigh 1. Each
// read or write thus names its own place and does not depend on where the file pointer was left.
OVERLAPPED at(std::size_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
    where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32U);
    return where;
}

// Six characters out of 62 give about 56.8 billion suffixes. A clash is still possible, so the
// callers rely on a create or move that refuses an existing name, and then draw again.
std::wstring randomSuffix() {
    static constexpr wchar_t kLetters[] =
        L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::array<unsigned int, 6> noise{};
    std::wstring suffix;
    for (unsigned int& value : noise) {
        // rand_s asks the system's generator, so two processes never share a sequence.
        if (::rand_s(&value) != 0) {
            value = static_cast<unsigned int>(::GetTickCount64() ^ ::GetCurrentProcessId());
        }
        // The - 1 leaves out the closing zero of the string, so the remainder runs from 0 to 61: a
        // value of 125 gives 1, the letter b.
        suffix += kLetters[value % (sizeof kLetters / sizeof kLetters[0] - 1)];
    }
    return suffix;
}

// Makes a file under a fresh name "PREFIX.XXXXXXSUFFIX" in the folder: the open handle and
// its path.
FileResult<std::pair<Handle, std::wstring>>
claimFreshName(const std::wstring& folder, const std::wstring& prefix, const std::wstring& suffix) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::wstring path = folder + L"\\" + prefix + L"." + randomSuffix() + suffix;
        // Registered before the file exists, so that a stop right after the creation still finds a
        // name to delete. On success the name stays registered for the NewCopy that takes the file
        // over.
        setPendingName(path);
        // Share mode 0 keeps other opens out while the copy is written. It is also why the handle
        // must be closed before the file is renamed or deleted by name.
        Handle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) {
            return std::pair{std::move(file), std::move(path)};
        }
        clearPendingName();
        const DWORD error = ::GetLastError();
        // Only a taken name is worth another draw; a missing folder or denied access would fail
        // the same way again.
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return failure(error);
        }
    }
    return failure(ERROR_FILE_EXISTS);
}

} // namespace

FileResult<std::int64_t> fileSize(HANDLE file) {
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file, &size) == 0) {
        return lastFailure();
    }
    return static_cast<std::int64_t>(size.QuadPart);
}

FileResult<void> readInto(HANDLE file, std::size_t offset, std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // At most 32768, so the cast loses nothing: 70,000 bytes are asked for as 32768, 32768 and
        // 4464. A shorter read only moves done less far.
        const auto want = static_cast<DWORD>(std::min(bytes.size() - done, kChunk));
        OVERLAPPED where = at(offset + done);
        DWORD got = 0;
        if (::ReadFile(file, bytes.data() + done, want, &got, &where) == 0) {
            const DWORD error = ::GetLastError();
            // Reading at or past the end fails with this code. It becomes 0, like the empty read
            // below, because callers tell a real read error from an early end by a nonzero code.
            return failure(error == ERROR_HANDLE_EOF ? 0 : error);
        }
        if (got == 0) {
            return failure(0); // the file ends early: it changed under the read
        }
        done += got;
    }
    return {};
}

FileResult<void> writeAt(HANDLE file, std::size_t offset, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto want = static_cast<DWORD>(std::min(bytes.size() - done, kChunk));
        OVERLAPPED where = at(offset + done);
        DWORD put = 0;
        if (::WriteFile(file, bytes.data() + done, want, &put, &where) == 0) {
            return lastFailure();
        }
        // A write that succeeds but stores nothing would keep this loop going forever.
        if (put == 0) {
            return failure(ERROR_DISK_FULL);
        }
        done += put;
    }
    return {};
}

FileResult<void> holdsAt(HANDLE file, std::size_t offset, std::span<const std::uint8_t> bytes) {
    std::array<std::uint8_t, kChunk> piece{};
    for (std::size_t done = 0; done < bytes.size(); done += kChunk) {
        const std::size_t length = std::min(kChunk, bytes.size() - done);
        FileResult<void> read = readInto(file, offset + done, {piece.data(), length});
        // A read that failed says why; one that ended early or found other bytes is a CRC error.
        if (!read && read.error().code != 0) {
            return read;
        }
        if (!read || !std::equal(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(length),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(done))) {
            return failure(ERROR_CRC);
        }
    }
    return {};
}

FileResult<void> resizeAndFlush(HANDLE file, std::size_t size) {
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    if (::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) == 0 || ::SetEndOfFile(file) == 0 ||
        ::FlushFileBuffers(file) == 0) {
        return lastFailure();
    }
    return {};
}

FileResult<void> writeWholeAndProve(HANDLE file, std::span<const std::uint8_t> content) {
    if (FileResult<void> written = writeAt(file, 0, content); !written) {
        return written;
    }
    if (FileResult<void> flushed = resizeAndFlush(file, content.size()); !flushed) {
        return flushed;
    }
    FileResult<std::int64_t> size = fileSize(file);
    if (!size) {
        return failureOf(std::move(size));
    }
    if (*size != static_cast<std::int64_t>(content.size())) {
        return failure(0);
    }
    return holdsAt(file, 0, content);
}

FileResult<NewCopy> NewCopy::create(const std::wstring& folder, const std::wstring& stem) {
    // Only the temporary name gets the leading dot; the plain stem is kept for the backup name.
    FileResult<std::pair<Handle, std::wstring>> claimed = claimFreshName(folder, L"." + stem, L"");
    if (!claimed) {
        return failureOf(std::move(claimed));
    }
    return NewCopy(folder, stem, std::move(claimed->first), std::move(claimed->second));
}

NewCopy::NewCopy(std::wstring folder, std::wstring stem, Handle file, std::wstring path)
    : m_folder(std::move(folder)), m_stem(std::move(stem)), m_file(std::move(file)),
      m_path(std::move(path)) {}

// The exchange leaves the other path empty for certain, which a plain string move does not
// promise. A path left there would make the other destructor delete the file that this object now
// owns.
NewCopy::NewCopy(NewCopy&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_stem(std::move(other.m_stem)),
      m_file(std::move(other.m_file)), m_path(std::exchange(other.m_path, {})) {}

NewCopy::~NewCopy() {
    // The file is open without sharing, so it could not be deleted while the handle is held. The
    // pending name is cleared after the deletion, so that a stop in between still removes the
    // file.
    m_file.reset();
    if (!m_path.empty()) {
        (void)::DeleteFileW(m_path.c_str());
        clearPendingName();
    }
}

FileResult<void> NewCopy::close() {
    // The handle leaves its owner before the close, so the destructor does not close it a second
    // time, even when this close fails.
    const HANDLE file = m_file.release();
    if (::CloseHandle(file) == 0) {
        return lastFailure();
    }
    return {};
}

void NewCopy::release() noexcept {
    m_path.clear();
    clearPendingName();
}

FileResult<std::wstring> NewCopy::keepAsBackup(const BeforeNaming& beforeNaming) {
    if (FileResult<void> closed = close(); !closed) {
        return failureOf(std::move(closed));
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::wstring kept = m_folder + L"\\" + m_stem + L"." + randomSuffix() + L".bak";
        if (beforeNaming) {
            if (FileResult<void> told = beforeNaming(kept); !told) {
                return failureOf(std::move(told));
            }
        }
        // Without MOVEFILE_REPLACE_EXISTING the move never takes an existing name.
        if (::MoveFileExW(m_path.c_str(), kept.c_str(), MOVEFILE_WRITE_THROUGH) != 0) {
            release();
            return kept;
        }
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return failure(error);
        }
    }
    return failure(ERROR_FILE_EXISTS);
}

FileResult<void> NewCopy::replace(const std::wstring& target) {
    if (FileResult<void> closed = close(); !closed) {
        return closed;
    }
    if (::MoveFileExW(m_path.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        return lastFailure();
    }
    release();
    return {};
}

std::wstring nameStem(const std::wstring& name) {
    // A name of 300 units is cut to 200, or to 199 when the last unit kept would be the first half
    // of a pair. A name that fits is left whole.
    std::size_t length = std::min(name.size(), kStemLength);
    // Never half of a surrogate pair.
    if (length < name.size() && length > 0 && name[length - 1] >= 0xD800 &&
        name[length - 1] <= 0xDBFF) {
        --length;
    }
    return name.substr(0, length);
}

} // namespace vexilon::windows
