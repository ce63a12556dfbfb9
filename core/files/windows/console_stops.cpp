#include "core/files/windows/console_stops.h"

#include <windows.h>

namespace vexilon::windows {
namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_whole = CONDITION_VARIABLE_INIT;
int g_deferrals = 0;
std::wstring g_pendingName;
bool g_installed = false;

// Runs in a thread of its own. Returning FALSE hands the event on to the default handler, which
// ends the process; the wait before it keeps that end out of a rewrite.
BOOL WINAPI onStop(DWORD /*event*/) {
    ::AcquireSRWLockExclusive(&g_lock);
    while (g_deferrals > 0) {
        ::SleepConditionVariableSRW(&g_whole, &g_lock, INFINITE, 0);
    }
    if (!g_pendingName.empty()) {
        (void)::DeleteFileW(g_pendingName.c_str());
        g_pendingName.clear();
    }
    // Held on: the thread at work must not start another rewrite before the process ends.
    return FALSE;
}

// Called with the lock held.
void install() {
    if (!g_installed) {
        g_installed = ::SetConsoleCtrlHandler(onStop, TRUE) != 0;
    }
}

} // namespace

void setPendingName(const std::wstring& path) {
    ::AcquireSRWLockExclusive(&g_lock);
    install();
    g_pendingName = path;
    ::ReleaseSRWLockExclusive(&g_lock);
}

void clearPendingName() {
    ::AcquireSRWLockExclusive(&g_lock);
    g_pendingName.clear();
    ::ReleaseSRWLockExclusive(&g_lock);
}

StopsDeferred::StopsDeferred() {
    ::AcquireSRWLockExclusive(&g_lock);
    install();
    ++g_deferrals;
    ::ReleaseSRWLockExclusive(&g_lock);
}

StopsDeferred::~StopsDeferred() {
    if (!m_active) {
        return;
    }
    ::AcquireSRWLockExclusive(&g_lock);
    --g_deferrals;
    ::ReleaseSRWLockExclusive(&g_lock);
    ::WakeAllConditionVariable(&g_whole);
}

StopsDeferred::StopsDeferred(StopsDeferred&& other) noexcept : m_active(other.m_active) {
    other.m_active = false;
}

} // namespace vexilon::windows
