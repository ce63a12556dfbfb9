#include "core/files/linux/new_file.h"

#include "core/files/linux/stop_signals.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <utility>

namespace vexilon::posix {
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

// Makes a file at the path it is given; false with errno EEXIST when the name is taken already.
using Claim = std::function<bool(const std::string& path)>;

// Claims a fresh name "BASE.XXXXXXSUFFIX" in the folder, trying other names while they are
// taken. The path, or nothing.
std::optional<std::string> claimFreshName(const std::string& folder, const std::string& base,
                                          std::string_view suffix, const Claim& claim,
                                          FailureNote& note) {
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const std::string path =
            joinPath(folder, base + "." + randomSuffix() + std::string(suffix));
        if (claim(path)) {
            return path;
        }
        if (errno != EEXIST) {
            note.fail();
            return std::nullopt;
        }
    }
    note.fail(EEXIST);
    return std::nullopt;
}

// The claim, with its path registered for removal on a stop before it exists, so that no moment
// is left uncovered, and withdrawn again when the claim fails.
Claim whilePending(Claim claim) {
    return [claim = std::move(claim)](const std::string& path) {
        setPendingName(path);
        if (claim(path)) {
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

} // namespace

std::optional<NewFile> NewFile::create(const std::string& folder, std::string_view stem,
                                       FailureNote& note, mode_t permissions) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, permissions);
    if (fd >= 0) {
        return NewFile(folder, std::string(stem), fd, {});
    }
    if (!lacksUnnamedFiles(errno)) {
        note.fail();
        return std::nullopt;
    }
    int named = -1;
    const Claim makeNamed = [&named, permissions](const std::string& path) {
        named = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
        return named >= 0;
    };
    const auto path =
        claimFreshName(folder, "." + std::string(stem), "", whilePending(makeNamed), note);
    if (!path) {
        return std::nullopt;
    }
    return NewFile(folder, std::string(stem), named, *path);
}

NewFile::NewFile(std::string folder, std::string stem, int fd, std::string namedPath)
    : m_folder(std::move(folder)), m_stem(std::move(stem)), m_fd(fd),
      m_namedPath(std::move(namedPath)) {}

NewFile::NewFile(NewFile&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_stem(std::move(other.m_stem)), m_fd(other.m_fd),
      m_namedPath(std::move(other.m_namedPath)) {
    other.m_fd = -1;
    other.m_namedPath.clear();
}

NewFile::~NewFile() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (!m_namedPath.empty()) {
        ::unlink(m_namedPath.c_str());
        clearPendingName();
    }
}

bool NewFile::close(FailureNote& note) {
    const int fd = std::exchange(m_fd, -1);
    return ::close(fd) == 0 || note.fail();
}

std::function<bool(const std::string&)> NewFile::linkAnother() const {
    if (m_namedPath.empty()) {
        return [self = "/proc/self/fd/" + std::to_string(m_fd)](const std::string& path) {
            return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
        };
    }
    // A link never takes an existing name, where a rename would replace it.
    return [named = m_namedPath](const std::string& path) {
        return ::link(named.c_str(), path.c_str()) == 0;
    };
}

bool NewFile::replace(const std::string& target, FailureNote& note) {
    if (m_namedPath.empty()) {
        // The name is only given now that the content is complete, and for the moment until the
        // rename a stop removes it again.
        const auto named =
            claimFreshName(m_folder, "." + m_stem, "", whilePending(linkAnother()), note);
        if (!named) {
            return false;
        }
        m_namedPath = *named;
    }
    if (!close(note) || ::rename(m_namedPath.c_str(), target.c_str()) != 0) {
        note.fail();
        return false; // the destructor removes the named file
    }
    m_namedPath.clear();
    clearPendingName();
    return true;
}

std::optional<std::string> NewFile::keepAs(std::string_view suffix, FailureNote& note) {
    const std::optional<std::string> kept =
        claimFreshName(m_folder, m_stem, suffix, linkAnother(), note);
    if (!kept) {
        return std::nullopt;
    }
    if (!close(note)) {
        ::unlink(kept->c_str());
        return std::nullopt;
    }
    return kept;
}

} // namespace vexilon::posix
