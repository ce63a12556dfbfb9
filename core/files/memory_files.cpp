#include "core/files/memory_files.h"

#include <new>
#include <utility>

namespace vexilon {

namespace {

Unexpected<FileError> failure() {
    return Unexpected(FileError{});
}

// One of the files held in memory, by name, as long as the action that opened it holds it.
class MemoryFile final : public HeldFile {
public:
    MemoryFile(MemoryFiles& service, std::string name, bool writable)
        : m_service(service), m_name(std::move(name)), m_writable(writable) {}

    FileResult<std::int64_t> size() override {
        const std::vector<std::uint8_t>* bytes = m_service.find(m_name);
        if (bytes == nullptr) {
            return failure();
        }
        return static_cast<std::int64_t>(bytes->size());
    }

    FileResult<std::vector<std::uint8_t>> readWhole() override {
        const std::vector<std::uint8_t>* bytes = m_service.find(m_name);
        if (bytes == nullptr) {
            return failure();
        }
        try {
            return *bytes;
        } catch (const std::bad_alloc&) {
            return Unexpected(FileError{FileFault::NoMemory});
        }
    }

    FileResult<CommitRoute> commit(std::span<const std::uint8_t> content) override {
        if (!m_writable || m_service.find(m_name) == nullptr) {
            return failure();
        }
        try {
            m_service.put(m_name, {content.begin(), content.end()});
        } catch (const std::bad_alloc&) {
            return Unexpected(FileError{FileFault::NoMemory});
        }
        return CommitRoute::NewCopy;
    }

private:
    MemoryFiles& m_service;
    std::string m_name;
    bool m_writable;
};

} // namespace

void MemoryFiles::put(const std::string& name, std::vector<std::uint8_t> bytes) {
    m_files[name] = std::move(bytes);
}

std::optional<std::vector<std::uint8_t>> MemoryFiles::take(const std::string& name) {
    const auto found = m_files.find(name);
    if (found == m_files.end()) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes = std::move(found->second);
    m_files.erase(found);
    return bytes;
}

void MemoryFiles::remove(const std::string& name) {
    m_files.erase(name);
}

const std::vector<std::uint8_t>* MemoryFiles::find(const std::string& name) const {
    const auto found = m_files.find(name);
    return found == m_files.end() ? nullptr : &found->second;
}

FileResult<std::int64_t> MemoryFiles::sizeByName(const std::string& path) {
    const std::vector<std::uint8_t>* bytes = find(path);
    if (bytes == nullptr) {
        return failure();
    }
    return static_cast<std::int64_t>(bytes->size());
}

FileResult<std::unique_ptr<HeldFile>> MemoryFiles::openForReading(const std::string& path) {
    if (!m_files.contains(path)) {
        return failure();
    }
    return std::make_unique<MemoryFile>(*this, path, false);
}

FileResult<std::unique_ptr<HeldFile>> MemoryFiles::openForReadWrite(const std::string& path) {
    if (!m_files.contains(path)) {
        return failure();
    }
    return std::make_unique<MemoryFile>(*this, path, true);
}

FileResult<void> MemoryFiles::writeNewFile(const std::string& path,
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

bool MemoryFiles::isSameFile(const std::string& a, const std::string& b) {
    return a == b && m_files.contains(a);
}

} // namespace vexilon
