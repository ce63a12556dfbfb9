#include "tests/support/faulty_file_service.h"

#include "core/flows/posix_file_service.h"

#include <cerrno>
#include <set>

namespace vexilon::testing {

struct FaultyFileService::Switches {
    std::array<int, kFaultPointCount> countdown{};
    std::array<int, kFaultPointCount> calls{};
    std::set<int> writtenFiles;
    bool diskFull = false;

    // Counts the call and tells whether it is the one to fail.
    bool fails(FaultPoint point) {
        const auto i = static_cast<std::size_t>(point);
        ++calls[i];
        if (countdown[i] == 0) {
            return false;
        }
        return --countdown[i] == 0;
    }
};

FaultyFileService::FaultyFileService() : m_switches(std::make_shared<Switches>()) {
    const PosixCalls system = systemPosixCalls();
    PosixCalls calls = system;
    const std::shared_ptr<Switches> s = m_switches;

    calls.pread = [s, system](int fd, void* buffer, std::size_t count, std::int64_t offset) {
        const bool early = s->fails(FaultPoint::EarlyEnd);
        if (s->fails(FaultPoint::Read)) {
            errno = EIO;
            return std::ptrdiff_t{-1};
        }
        return early ? std::ptrdiff_t{0} : system.pread(fd, buffer, count, offset);
    };
    calls.pwrite = [s, system](int fd, const void* buffer, std::size_t count, std::int64_t offset) {
        s->writtenFiles.insert(fd);
        const bool shortWrite = s->fails(FaultPoint::ShortWrite);
        if (s->fails(FaultPoint::Write) || s->diskFull) {
            errno = ENOSPC;
            return std::ptrdiff_t{-1};
        }
        if (shortWrite) {
            s->diskFull = true;
            return system.pwrite(fd, buffer, count / 2, offset);
        }
        return system.pwrite(fd, buffer, count, offset);
    };
    calls.close = [s, system](int fd) {
        const bool written = s->writtenFiles.erase(fd) > 0;
        const int result = system.close(fd);
        if (written && s->fails(FaultPoint::Flush)) {
            errno = EIO;
            return -1;
        }
        return result;
    };
    calls.fsync = [s, system](int fd) {
        if (s->fails(FaultPoint::Fsync)) {
            errno = EIO;
            return -1;
        }
        return system.fsync(fd);
    };
    calls.rename = [s, system](const char* from, const char* to) {
        if (s->fails(FaultPoint::Rename)) {
            errno = EIO;
            return -1;
        }
        return system.rename(from, to);
    };
    calls.mkstemp = [s, system](char* pattern) {
        if (s->fails(FaultPoint::TempFile)) {
            errno = EACCES;
            return -1;
        }
        return system.mkstemp(pattern);
    };
    m_inner = makePosixFileService(std::move(calls));
}

FaultyFileService::~FaultyFileService() = default;

void FaultyFileService::failAt(FaultPoint point, int occurrence) {
    m_switches->countdown[static_cast<std::size_t>(point)] = occurrence;
    if (point == FaultPoint::ShortWrite && occurrence == 0) {
        m_switches->diskFull = false;
    }
}

int FaultyFileService::callCount(FaultPoint point) const {
    return m_switches->calls[static_cast<std::size_t>(point)];
}

std::int64_t FaultyFileService::sizeByName(const std::string& path) {
    return m_inner->sizeByName(path);
}

std::unique_ptr<RomFile> FaultyFileService::openForReading(const std::string& path) {
    return m_inner->openForReading(path);
}

std::unique_ptr<RomFile> FaultyFileService::openForReadWrite(const std::string& path) {
    return m_inner->openForReadWrite(path);
}

bool FaultyFileService::writeNewFile(const std::string& path,
                                     std::span<const std::uint8_t> content) {
    return m_inner->writeNewFile(path, content);
}

} // namespace vexilon::testing
