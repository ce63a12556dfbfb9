#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vexilon::testing {

// How a program run as a child process ended, and what it printed.
struct ProcessResult {
    int exitCode = -1; // -1 when a signal stopped it
    int signal = 0;    // the signal that stopped it, or 0
    std::string out;
    std::string err;
};

// A program started as a child process with the test's environment and some variables more
// ("NAME=value"); wait() collects it.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ProcessResult wait();

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
};

// Starts the program and waits for it.
[[nodiscard]] ProcessResult runProcess(const std::vector<std::string>& argv,
                                       const std::vector<std::string>& environment = {});

} // namespace vexilon::testing
