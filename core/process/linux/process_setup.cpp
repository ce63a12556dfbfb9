/*
 * Swaps standard error by duplicating descriptors and keeps SIGXFSZ from ending the process. The
 * caller holds the descriptor from divertStandardError until restoreStandardError closes it.
 */
#include "core/process/process_setup.h"

#include <csignal>

#include <unistd.h>

namespace vexilon {

int divertStandardError(std::FILE* into) {
    const int saved = ::dup(STDERR_FILENO);
    if (saved >= 0 && ::dup2(::fileno(into), STDERR_FILENO) < 0) {
        ::close(saved);
        return -1;
    }
    return saved;
}

void restoreStandardError(int saved) {
    if (saved < 0) {
        return;
    }
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
}

namespace {

// Once the signal is ignored, the oversized write itself fails with EFBIG.
void setFileSizeSignalAside() {
    (void)std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace

void prepareToolProcess() {
    setFileSizeSignalAside();
}

void prepareWindowProcess() {
    setFileSizeSignalAside();
}

} // namespace vexilon
