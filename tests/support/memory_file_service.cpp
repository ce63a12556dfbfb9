/*
 * Adds folders to the in-memory files, so that tests can meet a path that is no file. A path is
 * held as a file or as a folder, not both: adding either kind first removes the other.
 */
#include "tests/support/memory_file_service.h"

#include <utility>

namespace vexilon::testing {

void MemoryFileService::setFile(const std::string& path, std::vector<std::uint8_t> bytes) {
    m_folders.erase(path);
    put(path, std::move(bytes));
}

void MemoryFileService::addFolder(const std::string& path) {
    MemoryFiles::remove(path);
    m_folders.insert(path);
}

void MemoryFileService::remove(const std::string& path) {
    MemoryFiles::remove(path);
    m_folders.erase(path);
}

std::optional<std::vector<std::uint8_t>> MemoryFileService::file(const std::string& path) const {
    const std::vector<std::uint8_t>* bytes = find(path);
    if (bytes == nullptr) {
        return std::nullopt;
    }
    // Returns a copy, so later writes to the path do not change what a test already took.
    return *bytes;
}

FileResult<std::int64_t> MemoryFileService::sizeByName(const std::string& path) {
    if (m_folders.contains(path)) {
        return kFolderSize;
    }
    return MemoryFiles::sizeByName(path);
}

FileResult<void> MemoryFileService::writeNewFile(const std::string& path,
                                                 std::span<const std::uint8_t> content) {
    // A folder's name is refused here, before the base class could store a file under it.
    if (m_folders.contains(path)) {
        return Unexpected(FileError{});
    }
    return MemoryFiles::writeNewFile(path, content);
}

} // namespace vexilon::testing
