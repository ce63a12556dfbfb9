#pragma once

#include <cstdio>

namespace vexilon {

// The few things about the running process itself that each platform does its own way.

// Standard error sent into the file until it is restored; the saved standard error to restore,
// or -1 when it could not be sent there.
[[nodiscard]] int divertStandardError(std::FILE* into);
void restoreStandardError(int saved);

// Sets up the command-line tool's process before it runs a command. On Linux a write past the
// file size limit (ulimit -f) then fails with a reason that is told like any other, instead of
// SIGXFSZ ending the tool without a word of its own. On Windows standard output and error carry
// the same bytes as on Linux: UTF-8, lines ending in "\n" alone, as git and jq write them, and a
// console shows them as UTF-8.
void prepareToolProcess();

// Sets up the window's process before its first window. On Linux a write past the file size limit
// fails with its reason, as in the tool, instead of SIGXFSZ ending the program and every edit not
// yet patched with it.
void prepareWindowProcess();

} // namespace vexilon
