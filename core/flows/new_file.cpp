#include "core/flows/new_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <utility>

namespace vexilon::posix {
namespace {

constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};
// Tries at a fresh name before giving up; each collides with an existing name only by chance.
constexpr int kNameTries = 100;

// The one temporary name that a stop of the process must not leave behind. Only async-signal-safe
// calls touch it from the handler.
char g_pendingPath[4096];
volatile std::sig_atomic_t g_pending = 0;
std::array<struct sigaction, kStopSignals.size()> g_previous{};
std::array<bool, kStopSignals.size()> g_installed{};

void removePendingAndStop(int signal) {
    if (g_pending != 0) {
        ::unlink(g_pendingPath);
    }
    // Stops the process as the signal would have without the handler.
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        if (kStopSignals[i] == signal) {
            ::sigaction(signal, &g_previous[i], nullptr);
        }
    }
    ::raise(signal);
}

// Registers the name for removal on a stop, while it lives. A signal the program ignores or
// handles itself is left to it.
class PendingName {
public:
    explicit PendingName(const std::string& path) {
        if (path.size() >= sizeof g_pendingPath) {
            return;
        }
        // The fences keep the compiler from moving the copy of the name past the flags that tell
        // the handler whether it may read it.
        g_pending = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        std::memcpy(g_pendingPath, path.c_str(), path.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        g_pending = 1;
        for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
            struct sigaction current {};
            if (::sigaction(kStopSignals[i], nullptr, &current) != 0 ||
                current.sa_handler != SIG_DFL) {
                continue;
            }
            struct sigaction handler {};
            handler.sa_handler = removePendingAndStop;
            sigemptyset(&handler.sa_mask);
            g_installed[i] = ::sigaction(kStopSignals[i], &handler, &g_previous[i]) == 0;
        }
    }
    ~PendingName() {
        for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
            if (g_installed[i]) {
                ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
                g_installed[i] = false;
            }
        }
        g_pending = 0;
    }
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;
};

std::optional<PendingName> g_pendingName;

void setPending(const std::string& path) {
    g_pendingName.reset();
    g_pendingName.emplace(path);
}

void clearPending() {
    g_pendingName.reset();
}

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
        setPending(path);
        if (claim(path)) {
            return true;
        }
        const int error = errno;
        clearPending();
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
        clearPending();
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
    clearPending();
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

StopsHeldOff::StopsHeldOff() {
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : kStopSignals) {
        sigaddset(&stops, signal);
    }
    m_held = ::pthread_sigmask(SIG_BLOCK, &stops, &m_previous) == 0;
}

StopsHeldOff::~StopsHeldOff() {
    if (m_held) {
        ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
}

} // namespace vexilon::posix
