#pragma once

#include <QString>

namespace vexilon {

// The one line the program prints when it cannot open a window, reason included.
[[nodiscard]] QString cannotOpenWindowLine(const QString& reason);

// Watches the start of the application. Qt ends a program that finds no usable platform (no
// display, a display that does not answer, no plugin) with an abort; while a guard lives, that
// end prints cannotOpenWindowLine instead and exits with 1. Whatever else Qt or the platform's
// libraries write to standard error meanwhile is held back, and written out when the guard ends.
class StartupGuard {
public:
    StartupGuard();
    ~StartupGuard();
    StartupGuard(const StartupGuard&) = delete;
    StartupGuard& operator=(const StartupGuard&) = delete;
};

// Prints cannotOpenWindowLine(reason) to standard error, as the only output of the run.
void reportCannotOpenWindow(const QString& reason);

} // namespace vexilon
