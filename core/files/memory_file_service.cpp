/*
 * Keeps files as byte vectors and folders as bare paths, both looked up by path in memory. An
 * opened MemoryRomFile holds no bytes, only its path and a reference to the service, so each call
 * sees what the service holds at that moment. The service must therefore outlive the files it
 * opens.
 */
#include "core/files/memory_file_service.h"

#include <utility>

namespace vexilon {
namespace {

class MemoryRomFile final : public RomFile {
public:
    MemoryRomFile(MemoryFileService& service, std::string path, bool writable)
        : m_service(service), m_path(std::move(path)), m_writable(writable) {}

    std::int64_t size() override {
        const std::int64_t size = m_service.sizeByName(m_path);
        // Folds the -2 of a folder into -1, so callers see one value for no file.
        return size >= 0 ? size : -1;
    }

    std::optional<std::vector<std::uint8_t>> readWhole() override { return m_service.file(m_path); }

    bool commit(std::span<const std::uint8_t> content) override {
        // A file removed since it was opened is not brought back by a commit.
        if (!m_writable || m_service.sizeByName(m_path) < 0) {
            return false;
        }
        m_service.setFile(m_path, {content.begin(), content.end()});
        return true;
    }

private:
    MemoryFileService& m_service;
    std::string m_path;
    bool m_writable;
};

} // namespace

void MemoryFileService::setFile(const std::string& path, std::vector<std::uint8_t> bytes) {
    // Setting either kind drops the other, so that a path is never both file and folder.
    m_folders.erase(path);
    m_files[path] = std::move(bytes);
}

void MemoryFileService::addFolder(const std::string& path) {
    m_files.erase(path);
    m_folders.insert(path);
}

void MemoryFileService::remove(const std::string& path) {
    m_files.erase(path);
    m_folders.erase(path);
}

std::optional<std::vector<std::uint8_t>> MemoryFileService::file(const std::string& path) const {
    const auto found = m_files.find(path);
    if (found == m_files.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::int64_t MemoryFileService::sizeByName(const std::string& path) {
    if (m_folders.contains(path)) {
        // Callers that test for a negative size treat a folder (-2) and a missing path (-1) alike.
        return -2;
    }
    const auto found = m_files.find(path);
    return found == m_files.end() ? -1 : static_cast<std::int64_t>(found->second.size());
}

std::unique_ptr<RomFile> MemoryFileService::openForReading(const std::string& path) {
    return open(path, false);
}

std::unique_ptr<RomFile> MemoryFileService::openForReadWrite(const std::string& path) {
    return open(path, true);
}

bool MemoryFileService::writeNewFile(const std::string& path,
                                     std::span<const std::uint8_t> content) {
    // Only an empty path or a folder is refused; a file already there has its content replaced.
    if (path.empty() || m_folders.contains(path)) {
        return false;
    }
    m_files[path] = {content.begin(), content.end()};
    return true;
}

std::unique_ptr<RomFile> MemoryFileService::open(const std::string& path, bool writable) {
    // A folder is not in m_files, so it gives null just as a missing path does.
    if (!m_files.contains(path)) {
        return nullptr;
    }
    return std::make_unique<MemoryRomFile>(*this, path, writable);
}

} // namespace vexilon
