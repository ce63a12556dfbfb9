#pragma once

#include "core/files/stops_deferred.h"

#include <windows.h>

#include <string>

// The one console control handler of the program (Ctrl+C, Ctrl+Break, closing the console, logoff
// and shutdown), installed while a file is being made or rewritten, and by the tool for its whole
// run. A stop removes the temporary
// name that must not be left behind and then ends the process as it would have, unless a rewrite
// in place is under way: then the handler waits, in the thread the system runs it in, and the
// stop follows once the file is whole again. A closing console gives the handler a few seconds
// only, which a rewrite of a ROM's size needs a small part of.
namespace vexilon::windows {

// Installs the handler for the rest of the run, so that a stop at any moment ends the process
// with STATUS_CONTROL_C_EXIT, as a stopped program ends on Windows, and never with 0.
void handleConsoleStops();

// The handler itself: waits while a rewrite is under way, removes the pending name and ends the
// process with STATUS_CONTROL_C_EXIT. Never returns.
BOOL WINAPI onConsoleStop(DWORD event);

// Registers the one temporary name (a long path) that a stop removes, from before the file
// exists; a later call replaces it.
void setPendingName(const std::wstring& path);
void clearPendingName();

} // namespace vexilon::windows
