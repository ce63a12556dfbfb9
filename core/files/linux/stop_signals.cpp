#include "core/files/linux/stop_signals.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

namespace vexilon::linux_io {
namespace {

constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};

// The handler interrupts the thread at work, or runs beside it in another thread: all it reads
// is lock-free atomics and a name written completely before it is flagged.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<pid_t>::is_always_lock_free);
std::atomic<int> g_deferrals{0};
// The thread that makes or rewrites the file; a stop is acted on there, between its own steps.
std::atomic<pid_t> g_worker{0};
std::atomic<int> g_deferredStop{0};
std::atomic<bool> g_pending{false};
int g_pendingFolder = -1;
char g_pendingName[4096];

// Touched only by the thread at work, outside the handler but for the disposition it puts back.
int g_users = 0;
bool g_pendingHeld = false;
std::array<struct sigaction, kStopSignals.size()> g_previous{};
std::array<bool, kStopSignals.size()> g_installed{};

// Removes the pending name and stops the process as the signal would have without the handler.
void stopNow(int signal) {
    if (g_pending.load()) {
        ::unlinkat(g_pendingFolder, g_pendingName, 0);
    }
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        if (kStopSignals[i] == signal && g_installed[i]) {
            ::sigaction(signal, &g_previous[i], nullptr);
        }
    }
    ::raise(signal);
}

void onStop(int signal) {
    const int savedErrno = errno; // the interrupted thread may be about to read it
    if (const pid_t worker = g_worker.load(); worker != ::gettid()) {
        // Landed in another thread, such as a window toolkit's: acting here would race the
        // thread at work, which might create the name just removed or write on past the stop.
        ::tgkill(::getpid(), worker, signal);
    } else if (g_deferrals.load() > 0) {
        g_deferredStop.store(signal);
    } else {
        stopNow(signal);
    }
    errno = savedErrno;
}

void acquireHandler() {
    if (g_users++ > 0) {
        return;
    }
    g_worker.store(::gettid());
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        struct sigaction current {};
        if (::sigaction(kStopSignals[i], nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction handler {};
        handler.sa_handler = onStop;
        // The calls the stop interrupts go on as if it had not come.
        handler.sa_flags = SA_RESTART;
        sigemptyset(&handler.sa_mask);
        for (const int signal : kStopSignals) {
            sigaddset(&handler.sa_mask, signal);
        }
        g_installed[i] = ::sigaction(kStopSignals[i], &handler, &g_previous[i]) == 0;
    }
}

void releaseHandler() {
    if (--g_users > 0) {
        return;
    }
    for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
        if (g_installed[i]) {
            ::sigaction(kStopSignals[i], &g_previous[i], nullptr);
            g_installed[i] = false;
        }
    }
}

} // namespace

void setPendingName(int folder, const std::string& name) {
    clearPendingName();
    if (name.size() >= sizeof g_pendingName) {
        return;
    }
    acquireHandler();
    g_pendingHeld = true;
    g_pendingFolder = folder;
    std::memcpy(g_pendingName, name.c_str(), name.size() + 1);
    g_pending.store(true);
}

void clearPendingName() {
    if (!g_pendingHeld) {
        return;
    }
    g_pending.store(false);
    g_pendingHeld = false;
    releaseHandler();
}

} // namespace vexilon::linux_io

// The one handler and its counts are those above.
namespace vexilon {

StopsDeferred::StopsDeferred() {
    linux_io::acquireHandler();
    linux_io::g_deferrals.fetch_add(1);
}

StopsDeferred::StopsDeferred(StopsDeferred&& other) noexcept
    : m_active(std::exchange(other.m_active, false)) {}

StopsDeferred::~StopsDeferred() {
    if (!m_active) {
        return;
    }
    // A stop from now on ends the process in its handler; one that came before ends it here.
    if (linux_io::g_deferrals.fetch_sub(1) == 1) {
        if (const int signal = linux_io::g_deferredStop.exchange(0); signal != 0) {
            linux_io::stopNow(signal);
        }
    }
    linux_io::releaseHandler();
}

} // namespace vexilon
