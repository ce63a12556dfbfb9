#include "core/files/linux/new_file.h"

#include "core/files/linux/stop_signals.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <utility>

namespace vexilon::linux_io {
namespace {

// Tries at a fresh name before giving up; each collides with an existing name only by chance.
constexpr int kNameTries = 100;

std::string randomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 6> noise{};
    if (::getrandom(noise.data(), noise.size(), 0) != static_cast<ssize_t>(noise.size())) {
        static unsigned counter = 0;
        const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
        for (std::size_t i = 0; i < noise.size(); ++i) {
            noise[i] = static_cast<unsigned char>(seed >> (i * 5));
        }
    }
    std::string suffix;
    for (const unsigned char byte : noise) {
        suffix += kLetters[byte % (sizeof kLetters - 1)];
    }
    return suffix;
}

// Makes a file of the name it is given in the folder; false with errno EEXIST when the name is
// taken already.
using Claim = std::function<bool(const std::string& name)>;

// Claims a fresh name "BASE.XXXXXXSUFFIX" in the folder, trying other names while they are
// taken. The name.
FileResult<std::string> claimFreshName(const std::string& base, std::string_view suffix,
                                       const Claim& claim) {
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        std::string name = base + "." + randomSuffix() + std::string(suffix);
        if (claim(name)) {
            return name;
        }
        if (errno != EEXIST) {
            return lastFailure();
        }
    }
    return failure(EEXIST);
}

// The claim, with its name registered for removal on a stop before it exists, so that no moment
// is left uncovered, and withdrawn again when the claim fails.
Claim whilePending(const Folder& folder, Claim claim) {
    return [&folder, claim = std::move(claim)](const std::string& name) {
        setPendingName(folder.fd(), name);
        if (claim(name)) {
            return true;
        }
        const int error = errno;
        clearPendingName();
        errno = error;
        return false;
    };
}

// Errors with which a file system says it has no unnamed files, rather than that it refuses one.
bool lacksUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Errors with which a file system says it cannot swap two names, rather than that it refuses to.
bool lacksExchange(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

FileResult<NewFile> NewFile::create(const Folder& folder, std::string_view stem,
                                    mode_t permissions) {
    const int fd = ::openat(folder.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, permissions);
    if (fd >= 0) {
        return NewFile(folder, std::string(stem), fd, {});
    }
    if (!lacksUnnamedFiles(errno)) {
        return lastFailure();
    }
    int named = -1;
    const Claim makeNamed = [&named, &folder, permissions](const std::string& name) {
        named = ::openat(folder.fd(), name.c_str(),
                         O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
        return named >= 0;
    };
    FileResult<std::string> name =
        claimFreshName("." + std::string(stem), "", whilePending(folder, makeNamed));
    if (!name) {
        return failureOf(std::move(name));
    }
    return NewFile(folder, std::string(stem), named, *name);
}

NewFile::NewFile(const Folder& folder, std::string stem, int fd, std::string name)
    : m_folder(&folder), m_stem(std::move(stem)), m_fd(fd), m_name(std::move(name)) {}

NewFile::NewFile(NewFile&& other) noexcept
    : m_folder(other.m_folder), m_stem(std::move(other.m_stem)), m_fd(other.m_fd),
      m_name(std::move(other.m_name)) {
    other.m_fd = -1;
    other.m_name.clear();
}

NewFile::~NewFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (!m_name.empty()) {
        ::unlinkat(m_folder->fd(), m_name.c_str(), 0);
        clearPendingName();
    }
}

FileResult<void> NewFile::close() {
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        return lastFailure();
    }
    return {};
}

std::function<bool(const std::string&)> NewFile::linkAnother() const {
    const int folder = m_folder->fd();
    if (m_name.empty()) {
        return [self = "/proc/self/fd/" + std::to_string(m_fd), folder](const std::string& name) {
            return ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
        };
    }
    // A link never takes an existing name, where a rename would replace it.
    return [named = m_name, folder](const std::string& name) {
        return ::linkat(folder, named.c_str(), folder, name.c_str(), 0) == 0;
    };
}

FileResult<void> NewFile::nameAndClose() {
    if (m_name.empty()) {
        // The name is only given now that the content is complete, and for the moment until the
        // rename a stop removes it again.
        FileResult<std::string> named =
            claimFreshName("." + m_stem, "", whilePending(*m_folder, linkAnother()));
        if (!named) {
            return failureOf(std::move(named));
        }
        m_name = std::move(*named);
    }
    return close();
}

FileResult<void> NewFile::replace(const std::string& name) {
    // On a failure the destructor removes the named file.
    if (FileResult<void> closed = nameAndClose(); !closed) {
        return closed;
    }
    if (::renameat(m_folder->fd(), m_name.c_str(), m_folder->fd(), name.c_str()) != 0) {
        return lastFailure();
    }
    m_name.clear();
    clearPendingName();
    return {};
}

FileResult<void> NewFile::replaceChecked(const std::string& name, const struct stat& expected,
                                         const StillLeads& leads) {
    const FileResult<struct stat> made = statusOf(m_fd);
    if (!made) {
        return Unexpected(made.error());
    }
    if (FileResult<void> closed = nameAndClose(); !closed) {
        return closed;
    }
    if (!leads(expected)) {
        return failure(0);
    }
    const int folder = m_folder->fd();
    // Swapped, the old file keeps the hidden name until the name is proven to lead to the new one.
    bool swapped = ::renameat2(folder, m_name.c_str(), folder, name.c_str(), RENAME_EXCHANGE) == 0;
    if (!swapped &&
        (!lacksExchange(errno) || ::renameat(folder, m_name.c_str(), folder, name.c_str()) != 0)) {
        return lastFailure(); // the destructor removes the named file
    }
    if (!swapped) {
        m_name.clear();
        clearPendingName();
    }
    // What the exchange displaced must be the file expected, not one put under the name since the
    // check: that one takes its name back, untouched.
    const auto displacedExpected = [&] {
        const FileResult<struct stat> displaced = m_folder->entry(m_name);
        return displaced && sameFile(*displaced, expected);
    };
    if (leads(*made) && (!swapped || displacedExpected())) {
        if (swapped) {
            // The hidden name holds the old file now.
            ::unlinkat(folder, m_name.c_str(), 0);
            m_name.clear();
            clearPendingName();
        }
        return {};
    }
    if (swapped &&
        ::renameat2(folder, m_name.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
        // The old file stays under the hidden name rather than being lost.
        m_name.clear();
        clearPendingName();
    }
    return failure(0);
}

FileResult<std::string> NewFile::keepAs(std::string_view suffix, const BeforeNaming& beforeNaming) {
    Claim link = linkAnother();
    if (beforeNaming) {
        link = [&beforeNaming, link = std::move(link)](const std::string& name) {
            if (FileResult<void> told = beforeNaming(name); !told) {
                errno = told.error().code != 0 ? told.error().code : EIO;
                return false;
            }
            return link(name);
        };
    }
    FileResult<std::string> kept = claimFreshName(m_stem, suffix, link);
    if (!kept) {
        return kept;
    }
    if (FileResult<void> closed = close(); !closed) {
        ::unlinkat(m_folder->fd(), kept->c_str(), 0);
        return failureOf(std::move(closed));
    }
    return kept;
}

} // namespace vexilon::linux_io
