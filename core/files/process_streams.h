#pragma once

#include <cstdio>

namespace vexilon {

// The few things about the running process itself that each platform does its own way.

// Standard error sent into the file until it is restored; the saved standard error to restore,
// or -1 when it could not be sent there.
[[nodiscard]] int divertStandardError(std::FILE* into);
void restoreStandardError(int saved);

// A write past the process's file size limit (ulimit -f) then fails with a reason that is told
// like any other, instead of SIGXFSZ ending the process without a word of its own.
void failWritesPastTheSizeLimit();

} // namespace vexilon
