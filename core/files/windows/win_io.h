#pragma once

#include "core/files/windows/win_text.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// The plain reads, writes and new files the Windows file service is built from.
namespace vexilon::windows {

// A handle closed with its owner.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle() { reset(); }
    Handle(Handle&& other) noexcept : m_handle(other.release()) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    [[nodiscard]] HANDLE get() const noexcept { return m_handle; }
    [[nodiscard]] bool valid() const noexcept { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE release() noexcept {
        HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) noexcept {
        if (valid()) {
            ::CloseHandle(m_handle);
        }
        m_handle = handle;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// The file's size.
[[nodiscard]] FileResult<std::int64_t> fileSize(HANDLE file);
// Exactly bytes.size() bytes from offset; fails when a read fails, and without a reason when the
// file ends before them.
[[nodiscard]] FileResult<void> readInto(HANDLE file, std::size_t offset,
                                        std::span<std::uint8_t> bytes);
// All of the bytes at offset; a write that stores fewer fails the whole.
[[nodiscard]] FileResult<void> writeAt(HANDLE file, std::size_t offset,
                                       std::span<const std::uint8_t> bytes);
// The file holds the bytes at offset, read back in pieces; a read that ends early or finds other
// bytes fails with ERROR_CRC. Asks for no memory, so that it cannot fail for want of it
// mid-commit.
[[nodiscard]] FileResult<void> holdsAt(HANDLE file, std::size_t offset,
                                       std::span<const std::uint8_t> bytes);
// Cuts or extends the file to size, and flushes it to the disk.
[[nodiscard]] FileResult<void> resizeAndFlush(HANDLE file, std::size_t size);
// Writes the content from the start, cuts the file to its length, flushes it to the disk and
// reads it back, on the terms of holdsAt.
[[nodiscard]] FileResult<void> writeWholeAndProve(HANDLE file,
                                                  std::span<const std::uint8_t> content);

// A new file in a folder, made by name with CREATE_NEW so that it never takes an existing one:
// ".STEM.XXXXXX" while it is made, which a console stop removes; the file is removed again
// unless kept.
class NewCopy {
public:
    [[nodiscard]] static FileResult<NewCopy> create(const std::wstring& folder,
                                                    const std::wstring& stem);
    ~NewCopy();
    NewCopy(NewCopy&& other) noexcept;
    NewCopy& operator=(NewCopy&&) = delete;
    NewCopy(const NewCopy&) = delete;
    NewCopy& operator=(const NewCopy&) = delete;

    [[nodiscard]] HANDLE handle() const noexcept { return m_file.get(); }
    [[nodiscard]] const std::wstring& path() const noexcept { return m_path; }
    // Closes the file, so that its name can be moved.
    [[nodiscard]] FileResult<void> close();
    // The file is no longer removed: another call has taken its name over.
    void release() noexcept;
    // Closes the file and gives it the name "STEM.XXXXXX.bak" in its folder, never taking an
    // existing one; the new path. beforeNaming, when given, is told each path before the file
    // takes it, so that what names it elsewhere exists first; its failure is the keep's.
    using BeforeNaming = std::function<FileResult<void>(const std::wstring& path)>;
    [[nodiscard]] FileResult<std::wstring> keepAsBackup(const BeforeNaming& beforeNaming = {});
    // Closes the file and puts it in place of the one at target, or under that name, flushed
    // through to the disk with its name.
    [[nodiscard]] FileResult<void> replace(const std::wstring& target);

private:
    NewCopy(std::wstring folder, std::wstring stem, Handle file, std::wstring path);

    std::wstring m_folder;
    std::wstring m_stem;
    Handle m_file;
    std::wstring m_path; // empty once released
};

// The name cut to a length that leaves room for what a temporary or a backup name adds.
[[nodiscard]] std::wstring nameStem(const std::wstring& name);

} // namespace vexilon::windows
