#pragma once

#include "core/files/stops_deferred.h"

#include <string>

// The one handler of SIGINT, SIGTERM and SIGHUP in the program, installed while a file is being
// made or rewritten, for the signals whose action is still the default; a signal the program
// ignores or handles itself is left to it. A stop removes the temporary name that must not be left
// behind and ends the process as the signal would have, unless a rewrite in place is under way:
// then it is only noted, and the stop follows once the file is whole again (StopsDeferred). A stop
// that lands in another thread of the process is passed on to the thread at work, so that it comes
// between that thread's steps and never beside them.
namespace vexilon::linux_io {

// Registers the one temporary name that a stop removes, from before the file exists; a later call
// replaces it. The name is taken in the folder that the descriptor holds, which must stay open
// until the name is cleared.
void setPendingName(int folder, const std::string& name);
void clearPendingName();

} // namespace vexilon::linux_io
