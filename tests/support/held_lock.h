#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace vexilon::testing {

// A lock held by the test process itself, as another program would hold one: exclusive as a
// writer holds it, or LOCK_SH as a reader does.
class HeldLock {
public:
    explicit HeldLock(const std::string& path, int operation = LOCK_EX)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (m_fd < 0 || ::flock(m_fd, operation | LOCK_NB) != 0) {
            throw std::runtime_error("cannot lock " + path);
        }
    }
    ~HeldLock() { ::close(m_fd); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int m_fd;
};

// Whether some other holder has the file locked right now.
[[nodiscard]] inline bool isLockedElsewhere(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

} // namespace vexilon::testing
