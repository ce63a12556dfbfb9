#include "core/files/web/page_file_service.h"

#include <new>
#include <utility>

namespace vexilon {

namespace {

Unexpected<FileError> failure() {
    return Unexpected(FileError{});
}

} // namespace

// One of the page's files, by name, as long as the action that opened it holds it.
class PageFile final : public HeldFile {
public:
    PageFile(PageFileService& service, std::string name, bool writable)
        : m_service(service), m_name(std::move(name)), m_writable(writable) {}

    FileResult<std::int64_t> size() override { return m_service.sizeByName(m_name); }

    FileResult<std::vector<std::uint8_t>> readWhole() override {
        const auto found = m_service.m_files.find(m_name);
        if (found == m_service.m_files.end()) {
            return failure();
        }
        try {
            return found->second;
        } catch (const std::bad_alloc&) {
            return Unexpected(FileError{FileFault::NoMemory});
        }
    }

    FileResult<CommitRoute> commit(std::span<const std::uint8_t> content) override {
        const auto found = m_service.m_files.find(m_name);
        if (!m_writable || found == m_service.m_files.end()) {
            return failure();
        }
        try {
            found->second.assign(content.begin(), content.end());
        } catch (const std::bad_alloc&) {
            return Unexpected(FileError{FileFault::NoMemory});
        }
        return CommitRoute::NewCopy;
    }

private:
    PageFileService& m_service;
    std::string m_name;
    bool m_writable;
};

void PageFileService::put(const std::string& name, std::vector<std::uint8_t> bytes) {
    m_files[name] = std::move(bytes);
}

std::optional<std::vector<std::uint8_t>> PageFileService::take(const std::string& name) {
    const auto found = m_files.find(name);
    if (found == m_files.end()) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes = std::move(found->second);
    m_files.erase(found);
    return bytes;
}

void PageFileService::remove(const std::string& name) {
    m_files.erase(name);
}

FileResult<std::int64_t> PageFileService::sizeByName(const std::string& path) {
    const auto found = m_files.find(path);
    if (found == m_files.end()) {
        return failure();
    }
    return static_cast<std::int64_t>(found->second.size());
}

FileResult<std::unique_ptr<HeldFile>> PageFileService::openForReading(const std::string& path) {
    if (!m_files.contains(path)) {
        return failure();
    }
    return std::make_unique<PageFile>(*this, path, false);
}

FileResult<std::unique_ptr<HeldFile>> PageFileService::openForReadWrite(const std::string& path) {
    if (!m_files.contains(path)) {
        return failure();
    }
    return std::make_unique<PageFile>(*this, path, true);
}

FileResult<void> PageFileService::writeNewFile(const std::string& path,
                                               std::span<const std::uint8_t> content) {
    if (path.empty()) {
        return failure();
    }
    try {
        m_files[path] = {content.begin(), content.end()};
    } catch (const std::bad_alloc&) {
        return Unexpected(FileError{FileFault::NoMemory});
    }
    return {};
}

bool PageFileService::isSameFile(const std::string& a, const std::string& b) {
    return a == b && m_files.contains(a);
}

std::unique_ptr<FileService> makePlatformFileService() {
    return std::make_unique<PageFileService>();
}

} // namespace vexilon
