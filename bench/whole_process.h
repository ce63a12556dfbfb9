#pragma once

#include <string>
#include <vector>

namespace vexilon::bench {

// Environment variables as NAME=value, for a program started below.
using Environment = std::vector<std::string>;

// The process's own environment with these variables set (or replaced) and these removed.
[[nodiscard]] Environment environmentWith(const Environment& set,
                                          const std::vector<std::string>& removed = {});

// Starts the program (its path first, then its arguments) with its standard input and output
// on /dev/null, its errors on the benchmark's own, waits for its end, and returns the seconds
// from just before its start until it was reaped. Throws std::runtime_error when it cannot start
// or ends with anything but 0, so that a figure never stands for a failed run.
double runToEnd(const std::vector<std::string>& command);

// A started process; the benchmark decides when it ends.
class StartedProcess {
public:
    StartedProcess(const std::vector<std::string>& command, const Environment& environment);
    // Kills the process if it still runs, and reaps it.
    ~StartedProcess();
    StartedProcess(const StartedProcess&) = delete;
    StartedProcess& operator=(const StartedProcess&) = delete;

    // Whether the process ended already (it is then reaped).
    [[nodiscard]] bool ended();

private:
    int m_pid = -1;
};

} // namespace vexilon::bench
