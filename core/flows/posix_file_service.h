#pragma once

#include "core/flows/file_service.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vexilon {

// What the file service needs to know of an open file or a name.
struct PosixFileStatus {
    std::int64_t size = 0;
    std::uint32_t permissions = 0; // the mode's permission bits, 07777
    bool regular = false;
    bool folder = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

// Every system call the POSIX file service makes, each one a replaceable function so that tests
// can make any of them fail and watch the service's error paths. Each returns what its system call
// returns (-1 with errno set on failure); flags and operations are the system's own constants.
struct PosixCalls {
    std::function<int(const char* path, int flags, unsigned mode)> open;
    std::function<int(int fd)> close;
    std::function<int(int fd, int operation)> flock;
    std::function<int(int fd, PosixFileStatus& status)> fstat;
    std::function<int(const char* path, PosixFileStatus& status)> stat;
    std::function<std::ptrdiff_t(int fd, void* buffer, std::size_t count, std::int64_t offset)>
        pread;
    std::function<std::ptrdiff_t(int fd, const void* buffer, std::size_t count,
                                 std::int64_t offset)>
        pwrite;
    std::function<int(int fd)> fsync;
    std::function<int(int fd, std::int64_t length)> ftruncate;
    std::function<int(char* pattern)> mkstemp;
    std::function<int(int fd, unsigned permissions)> fchmod;
    std::function<int(int fd, std::uint32_t owner, std::uint32_t group)> fchown;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> unlink;
    // The canonical path with every symbolic link resolved, or nothing when it names nothing.
    std::function<std::optional<std::string>(const char* path)> realpath;
};

// The calls straight through to the system.
[[nodiscard]] PosixCalls systemPosixCalls();

// The file service over the given calls; makePlatformFileService() is this over the system's.
[[nodiscard]] std::unique_ptr<FileService> makePosixFileService(PosixCalls calls);

} // namespace vexilon
