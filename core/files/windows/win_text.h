#pragma once

#include "core/files/file_error.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

// Names and reasons as the Windows API takes and gives them: UTF-16, with the long-path prefix.
namespace vexilon::windows {

// The failure of a call, by its error code alone, so that making one asks for no memory, as the
// steps of a commit after its first write must not; error 0 gives no reason.
[[nodiscard]] inline Unexpected<FileError> failure(DWORD error) {
    return Unexpected(FileError{FileFault::System, static_cast<int>(error)});
}
// The same for GetLastError(), as the last call left it.
[[nodiscard]] inline Unexpected<FileError> lastFailure() {
    return failure(::GetLastError());
}
// The failure of a result, handed on as the failure of another.
template <typename T>
[[nodiscard]] Unexpected<FileError> failureOf(FileResult<T>&& result) {
    return Unexpected(std::move(result).error());
}
// The system's words for an error code from FormatMessageW, in UTF-8 without the closing period;
// none for 0.
[[nodiscard]] std::string reasonFor(DWORD error);
// The result with the system's words for its failure, as the service hands it on.
template <typename T>
[[nodiscard]] FileResult<T> described(FileResult<T> result) {
    if (!result && result.error().reason.empty()) {
        result.error().reason = reasonFor(static_cast<DWORD>(result.error().code));
    }
    return result;
}

// UTF-8 to UTF-16; nothing when the text is no valid UTF-8.
[[nodiscard]] std::optional<std::wstring> widen(const std::string& text);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
[[nodiscard]] std::string narrow(const std::wstring& text);

// The absolute form of a path in UTF-8, with the \\?\ prefix (\\?\UNC\ for a share) that lifts
// the limit of 260 characters; forward slashes become backslashes first, since the prefix turns
// off every other rewriting of the name. Nothing when the path cannot be made absolute.
[[nodiscard]] FileResult<std::wstring> longPath(const std::string& path);

struct PathParts {
    std::wstring folder; // with the prefix, without the last backslash
    std::wstring name;
};
[[nodiscard]] PathParts splitPath(const std::wstring& path);

} // namespace vexilon::windows
