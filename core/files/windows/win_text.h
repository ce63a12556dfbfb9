#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Names and reasons as the Windows API takes and gives them: UTF-16, with the long-path prefix.
namespace vexilon::windows {

// The first failure of one operation, as GetLastError told it.
class FailureNote {
public:
    // Notes GetLastError(), unless a failure is noted already; false, for `return note.fail();`.
    bool fail() { return fail(::GetLastError()); }
    bool fail(DWORD error) {
        if (m_error == 0) {
            m_error = error;
        }
        return false;
    }
    void clear() { m_error = 0; }
    [[nodiscard]] DWORD error() const { return m_error; }
    // The system's words for it from FormatMessageW, in UTF-8 without the closing period, or the
    // empty text.
    [[nodiscard]] std::string text() const;

private:
    DWORD m_error = 0;
};

// UTF-8 to UTF-16; nothing when the text is no valid UTF-8.
[[nodiscard]] std::optional<std::wstring> widen(const std::string& text);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
[[nodiscard]] std::string narrow(const std::wstring& text);

// The absolute form of a path in UTF-8, with the \\?\ prefix (\\?\UNC\ for a share) that lifts
// the limit of 260 characters; forward slashes become backslashes first, since the prefix turns
// off every other rewriting of the name. Nothing when the path cannot be made absolute.
[[nodiscard]] std::optional<std::wstring> longPath(const std::string& path, FailureNote& note);

struct PathParts {
    std::wstring folder; // with the prefix, without the last backslash
    std::wstring name;
};
[[nodiscard]] PathParts splitPath(const std::wstring& path);

} // namespace vexilon::windows
