#include "core/files/windows/console_stops.h"

#include <windows.h>

namespace vexilon::windows {
namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_whole = CONDITION_VARIABLE_INIT;
int g_deferrals = 0;
std::wstring g_pendingName;
bool g_installed = false;

// Called with the lock held.
void install() {
    if (!g_installed) {
        g_installed = ::SetConsoleCtrlHandler(onConsoleStop, TRUE) != 0;
    }
}

} // namespace

BOOL WINAPI onConsoleStop(DWORD /*event*/) {
    ::AcquireSRWLockExclusive(&g_lock);
    while (g_deferrals > 0) {
        ::SleepConditionVariableSRW(&g_whole, &g_lock, INFINITE, 0);
    }
    if (!g_pendingName.empty()) {
        (void)::DeleteFileW(g_pendingName.c_str());
        g_pendingName.clear();
    }
    // The lock is held on: the thread at work must not start another rewrite before the end. The
    // process ends here, as Windows' own handler ends a stopped one, rather than through that
    // handler, which under wine exits with 0 as if the run had succeeded.
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

void handleConsoleStops() {
    ::AcquireSRWLockExclusive(&g_lock);
    install();
    ::ReleaseSRWLockExclusive(&g_lock);
}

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

} // namespace vexilon::windows

namespace vexilon {

StopsDeferred::StopsDeferred() {
    ::AcquireSRWLockExclusive(&windows::g_lock);
    windows::install();
    ++windows::g_deferrals;
    ::ReleaseSRWLockExclusive(&windows::g_lock);
}

StopsDeferred::~StopsDeferred() {
    if (!m_active) {
        return;
    }
    ::AcquireSRWLockExclusive(&windows::g_lock);
    --windows::g_deferrals;
    ::ReleaseSRWLockExclusive(&windows::g_lock);
    ::WakeAllConditionVariable(&windows::g_whole);
}

StopsDeferred::StopsDeferred(StopsDeferred&& other) noexcept : m_active(other.m_active) {
    other.m_active = false;
}

} // namespace vexilon
