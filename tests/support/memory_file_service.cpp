#include "tests/support/memory_file_service.h"

#include <new>
#include <utility>

namespace vexilon::testing {
namespace {

// A failure of the memory's files, which no system gives a reason for.
Unexpected<FileError> failure() {
    return Unexpected(FileError{});
}

class MemoryRomFile final : public HeldFile {
public:
    MemoryRomFile(MemoryFileService& service, std::string path, bool writable)
        : m_service(service), m_path(std::move(path)), m_writable(writable) {}

    FileResult<std::int64_t> size() override {
        FileResult<std::int64_t> size = m_service.sizeByName(m_path);
        if (size && *size < 0) {
            return failure();
        }
        return size;
    }

    FileResult<std::vector<std::uint8_t>> readWhole() override {
        try {
            std::optional<std::vector<std::uint8_t>> bytes = m_service.file(m_path);
            if (!bytes) {
                return failure();
            }
            return std::move(*bytes);
        } catch (const std::bad_alloc&) {
            return Unexpected(FileError{FileFault::NoMemory});
        }
    }

    FileResult<CommitRoute> commit(std::span<const std::uint8_t> content) override {
        if (!m_writable || !size()) {
            return failure();
        }
        m_service.setFile(m_path, {content.begin(), content.end()});
        return CommitRoute::NewCopy;
    }

private:
    MemoryFileService& m_service;
    std::string m_path;
    bool m_writable;
};

} // namespace

void MemoryFileService::setFile(const std::string& path, std::vector<std::uint8_t> bytes) {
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

FileResult<std::int64_t> MemoryFileService::sizeByName(const std::string& path) {
    if (m_folders.contains(path)) {
        return kFolderSize;
    }
    const auto found = m_files.find(path);
    if (found == m_files.end()) {
        return failure();
    }
    return static_cast<std::int64_t>(found->second.size());
}

bool MemoryFileService::isSameFile(const std::string& a, const std::string& b) {
    return a == b && m_files.contains(a);
}

FileResult<std::unique_ptr<HeldFile>> MemoryFileService::openForReading(const std::string& path) {
    return open(path, false);
}

FileResult<std::unique_ptr<HeldFile>> MemoryFileService::openForReadWrite(const std::string& path) {
    return open(path, true);
}

FileResult<void> MemoryFileService::writeNewFile(const std::string& path,
                                                 std::span<const std::uint8_t> content) {
    if (path.empty() || m_folders.contains(path)) {
        return failure();
    }
    m_files[path] = {content.begin(), content.end()};
    return {};
}

FileResult<std::unique_ptr<HeldFile>> MemoryFileService::open(const std::string& path,
                                                              bool writable) {
    if (!m_files.contains(path)) {
        return failure();
    }
    return std::make_unique<MemoryRomFile>(*this, path, writable);
}

} // namespace vexilon::testing
