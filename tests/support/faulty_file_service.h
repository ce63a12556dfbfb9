#pragma once

#include "core/files/file_service.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace vexilon::testing {

// The places where the real file service can be made to fail.
enum class FaultPoint : std::size_t {
    Read,       // a read fails with EIO
    EarlyEnd,   // a read reports the end of the file before its size
    Write,      // a write fails with ENOSPC and writes nothing
    ShortWrite, // a write stores half of its bytes, and every later write fails: a full disk
    Flush,      // closing a written file reports a deferred write error
    Fsync,      // syncing a file to the disk fails
    Rename,     // moving the finished file over the old one fails
    TempFile,   // no file can be made in the folder, as in a folder without write access
};
// Occurrences count the calls of the whole test process from the moment a point is armed, so a
// test arms a point just before the action it aims at.

inline constexpr std::size_t kFaultPointCount = 8;

// The platform's real file service, in a test that links the system-call fault library: each
// fault point can be set to fail its nth call from now on, so the real code's error paths run.
// Only one is armed at a time per kind of call; a new service disarms every point.
class FaultyFileService final : public FileService {
public:
    FaultyFileService();
    ~FaultyFileService() override;

    // The occurrence-th call at the point (counted from 1, from now on) fails; 0 disarms it.
    void failAt(FaultPoint point, int occurrence = 1);
    // How many calls reached the point since the service was made.
    [[nodiscard]] int callCount(FaultPoint point) const;

    [[nodiscard]] FileResult<std::int64_t> sizeByName(const std::string& path) override;
    [[nodiscard]] FileResult<std::unique_ptr<HeldFile>>
    openForReading(const std::string& path) override;
    [[nodiscard]] FileResult<std::unique_ptr<HeldFile>>
    openForReadWrite(const std::string& path) override;
    [[nodiscard]] FileResult<std::unique_ptr<HeldFile>>
    openDocument(const std::string& path) override;
    [[nodiscard]] FileResult<void> writeNewFile(const std::string& path,
                                                std::span<const std::uint8_t> content) override;
    [[nodiscard]] bool isSameFile(const std::string& a, const std::string& b) override {
        return m_inner->isSameFile(a, b);
    }

private:
    std::unique_ptr<FileService> m_inner;
    std::array<int, kFaultPointCount> m_start{};
};

} // namespace vexilon::testing
