#pragma once

#include "core/files/file_service.h"

#include <memory>
#include <string>
#include <utility>

namespace vexilon::testing {

// Hands every call to another file service, the platform's unless told otherwise; a test
// overrides the one call it makes misbehave.
class ForwardingFileService : public FileService {
public:
    explicit ForwardingFileService(std::unique_ptr<FileService> inner = makePlatformFileService())
        : m_inner(std::move(inner)) {}

    FileResult<std::int64_t> sizeByName(const std::string& path) override {
        return m_inner->sizeByName(path);
    }
    FileResult<std::unique_ptr<HeldFile>> openForReading(const std::string& path) override {
        return m_inner->openForReading(path);
    }
    FileResult<std::unique_ptr<HeldFile>> openForReadWrite(const std::string& path) override {
        return m_inner->openForReadWrite(path);
    }
    FileResult<std::unique_ptr<HeldFile>> openDocument(const std::string& path) override {
        return m_inner->openDocument(path);
    }
    FileResult<void> writeNewFile(const std::string& path,
                                  std::span<const std::uint8_t> content) override {
        return m_inner->writeNewFile(path, content);
    }
    bool isSameFile(const std::string& a, const std::string& b) override {
        return m_inner->isSameFile(a, b);
    }

private:
    std::unique_ptr<FileService> m_inner;
};

// A file too large to be given memory: reading it finds none.
class NoMemoryRomFile final : public HeldFile {
public:
    FileResult<std::int64_t> size() override { return 1000; }
    FileResult<std::vector<std::uint8_t>> readWhole() override {
        return Unexpected(FileError{FileFault::NoMemory});
    }
    FileResult<CommitRoute> commit(std::span<const std::uint8_t> /*content*/) override {
        return Unexpected(FileError{});
    }
};

} // namespace vexilon::testing
