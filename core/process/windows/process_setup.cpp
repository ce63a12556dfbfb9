/*
 * Swaps standard error through the C runtime's descriptors and readies the tool's console and
 * streams. The caller holds the saved descriptor until restoreStandardError closes it.
 */
#include "core/process/process_setup.h"

#include "core/files/windows/console_stops.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace vexilon {

int divertStandardError(std::FILE* into) {
    const int saved = ::_dup(::_fileno(stderr));
    if (saved >= 0 && ::_dup2(::_fileno(into), ::_fileno(stderr)) < 0) {
        ::_close(saved);
        return -1;
    }
    return saved;
}

void restoreStandardError(int saved) {
    if (saved < 0) {
        return;
    }
    ::_dup2(saved, ::_fileno(stderr));
    ::_close(saved);
}

// Binary mode also matters for stdin: text mode would drop the "\r" of "\r\n" and take Ctrl+Z as
// the end of input.
void prepareToolProcess() {
    windows::handleConsoleStops();
    (void)::SetConsoleOutputCP(CP_UTF8);
    (void)::_setmode(::_fileno(stdout), _O_BINARY);
    (void)::_setmode(::_fileno(stderr), _O_BINARY);
    (void)::_setmode(::_fileno(stdin), _O_BINARY);
}

// Windows has no file size limit that raises a signal.
void prepareWindowProcess() {}

} // namespace vexilon
