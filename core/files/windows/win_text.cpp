/*
 * Turns system error codes into words, and converts text and paths between UTF-8 and the UTF-16
 * that the Windows calls take. A path comes in through longPath, which decodes it with widen,
 * makes it absolute and adds the prefix; splitPath cuts such a path into folder and name. Bad
 * UTF-8 is refused on the way in, while narrow replaces what it cannot encode.
 */
#include "core/files/windows/win_text.h"

#include <vector>

namespace vexilon::windows {

std::string reasonFor(DWORD error) {
    if (error == 0) {
        return {};
    }
    wchar_t* buffer = nullptr;
    // The system allocates the buffer and stores its address through the cast pointer, so
    // LocalFree must follow the copy. No arguments are passed, so placeholders such as %1 stay in
    // the text.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr) {
        return {};
    }
    std::wstring words(buffer, length);
    ::LocalFree(buffer);
    // The system ends its sentences with a period and a line break; the messages they follow
    // end without either, as strerror's words do.
    while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' ||
                              words.back() == L' ' || words.back() == L'.')) {
        words.pop_back();
    }
    return narrow(words);
}

std::optional<std::wstring> widen(const std::string& text) {
    // The conversion call fails for a length of 0, which would look like bad UTF-8 below.
    if (text.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(text.size());
    const int length =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

FileResult<std::wstring> longPath(const std::string& path) {
    std::optional<std::wstring> wide = widen(path);
    if (!wide) {
        return failure(ERROR_NO_UNICODE_TRANSLATION);
    }
    // A prefixed path is returned as it stands, so passing a result through again changes nothing.
    if (wide->rfind(L"\\\\?\\", 0) == 0) {
        return std::move(*wide);
    }
    for (wchar_t& letter : *wide) {
        if (letter == L'/') {
            letter = L'\\';
        }
    }
    const DWORD needed = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return lastFailure();
    }
    std::vector<wchar_t> full(needed);
    const DWORD length = ::GetFullPathNameW(wide->c_str(), needed, full.data(), nullptr);
    // needed counts the closing zero and a successful length does not, so length >= needed means
    // the path outgrew the buffer between the two calls.
    if (length == 0 || length >= needed) {
        return lastFailure();
    }
    const std::wstring absolute(full.data(), length);
    if (absolute.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + absolute.substr(2);
    }
    return L"\\\\?\\" + absolute;
}

PathParts splitPath(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos) {
        return {L".", path};
    }
    // For \\?\C:\a.bin the folder is \\?\C: without its root backslash, so a caller must add one
    // before the next name, as claimFreshName does.
    return {path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace vexilon::windows
