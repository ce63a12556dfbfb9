#pragma once

#include "core/files/file_service.h"

#include <memory>
#include <new>
#include <string>
#include <utility>

namespace vexilon::testing {

// Hands every call to another file service, the platform's unless told otherwise; a test
// overrides the one call it makes misbehave.
class ForwardingFileService : public FileService {
public:
    explicit ForwardingFileService(std::unique_ptr<FileService> inner = makePlatformFileService())
        : m_inner(std::move(inner)) {}

    std::int64_t sizeByName(const std::string& path) override { return m_inner->sizeByName(path); }
    std::unique_ptr<RomFile> openForReading(const std::string& path) override {
        return m_inner->openForReading(path);
    }
    std::unique_ptr<RomFile> openForReadWrite(const std::string& path) override {
        return m_inner->openForReadWrite(path);
    }
    std::unique_ptr<RomFile> openDocument(const std::string& path) override {
        return m_inner->openDocument(path);
    }
    bool writeNewFile(const std::string& path, std::span<const std::uint8_t> content) override {
        return m_inner->writeNewFile(path, content);
    }
    std::string systemReason() const override { return m_inner->systemReason(); }

private:
    std::unique_ptr<FileService> m_inner;
};

// A file too large to be given memory: reading it throws std::bad_alloc.
class NoMemoryRomFile final : public RomFile {
public:
    std::int64_t size() override { return 1000; }
    std::optional<std::vector<std::uint8_t>> readWhole() override { throw std::bad_alloc(); }
    bool commit(std::span<const std::uint8_t> /*content*/) override { return false; }
};

} // namespace vexilon::testing
