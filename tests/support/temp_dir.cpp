#include "tests/support/temp_dir.h"

#ifdef _WIN32
#include "core/files/windows/win_text.h"

#include <windows.h>
#endif

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vexilon::testing {

#ifdef _WIN32
namespace {

// Removes the folder and everything in it by names with the long-path prefix, which a folder
// deeper than 260 characters needs and std::filesystem's removal does not use. Windows refuses to
// delete a read-only file or folder, so each is made writable first; a link to a folder is
// removed itself, never followed.
void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry{};
    HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
    for (bool more = search != INVALID_HANDLE_VALUE; more;
         more = ::FindNextFileW(search, &entry) != 0) {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        const std::wstring path = folder + L"\\" + name;
        (void)::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            (void)::DeleteFileW(path.c_str());
        } else if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            (void)::RemoveDirectoryW(path.c_str());
        } else {
            removeTree(path);
        }
    }
    if (search != INVALID_HANDLE_VALUE) {
        ::FindClose(search);
    }
    (void)::SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    (void)::RemoveDirectoryW(folder.c_str());
}

} // namespace
#endif

TempDir::TempDir() {
#ifdef _WIN32
    // Windows has no mkdtemp; a folder that create_directory makes is the caller's alone.
    std::random_device noise;
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("vexilon-test-" + std::to_string(noise()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
        }
    }
    if (m_path.empty()) {
        throw std::runtime_error("cannot make a temporary folder");
    }
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "vexilon-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_path = pattern;
#endif
}

TempDir::~TempDir() {
#ifdef _WIN32
    if (const auto folder = windows::longPath(windows::narrow(m_path.wstring()))) {
        removeTree(*folder);
    }
#else
    std::error_code ignored;
    // A test may have made the folder read-only to provoke a failure; give the rights back first.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
#endif
}

} // namespace vexilon::testing
