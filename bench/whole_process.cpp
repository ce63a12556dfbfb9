/*
 * Starts other programs and times them as whole processes, from just before the spawn until the
 * child is reaped. Both ways of running one go through the same spawn helper: runToEnd waits for
 * the end and checks it, while StartedProcess keeps the pid and ends the child itself. The
 * environment is put together beforehand as NAME=value strings.
 */
#include "bench/whole_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace vexilon::bench {

namespace {

// The arguments and environment in the form posix_spawn takes; the strings stay owned by the
// caller's vectors.
std::vector<char*> pointersTo(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& text : strings) {
        pointers.push_back(const_cast<char*>(text.c_str()));
    }
    // posix_spawn finds the end of each list by its null pointer, so this holds for an empty list
    // too.
    pointers.push_back(nullptr);
    return pointers;
}

// Standard input and output on /dev/null: what the program prints is not read, so that the
// figure is the program's and not a pipe's.
int spawn(const std::vector<std::string>& command, const Environment& environment) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> arguments = pointersTo(command);
    std::vector<char*> variables = pointersTo(environment);
    pid_t pid = -1;
    const int error =
        posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), variables.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so the message is made from that value and not
    // from errno.
    if (error != 0) {
        throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(error));
    }
    return pid;
}

std::string nameOf(const std::string& variable) {
    // "PATH=/bin" gives "PATH"; with no '=' find returns npos and the whole string is the name.
    return variable.substr(0, variable.find('='));
}

} // namespace

Environment environmentWith(const Environment& set, const std::vector<std::string>& removed) {
    Environment result;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string name = nameOf(*variable);
        const auto replaced = [&](const std::string& other) { return nameOf(other) == name; };
        // Removal applies to inherited variables only: a name in both lists still gets its value
        // from `set`.
        if (std::none_of(set.begin(), set.end(), replaced) &&
            std::find(removed.begin(), removed.end(), name) == removed.end()) {
            result.emplace_back(*variable);
        }
    }
    result.insert(result.end(), set.begin(), set.end());
    return result;
}

double runToEnd(const std::vector<std::string>& command) {
    // Built on the first call and kept, and before the clock starts, so that copying the
    // environment is not in the figure.
    static const Environment environment = environmentWith({});
    const auto start = std::chrono::steady_clock::now();
    const int pid = spawn(command, environment);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) {
        throw std::runtime_error("cannot wait for " + command[0]);
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(command[0] + " failed");
    }
    return std::chrono::duration<double>(end - start).count();
}

StartedProcess::StartedProcess(const std::vector<std::string>& command,
                               const Environment& environment)
    : m_pid(spawn(command, environment)) {}

StartedProcess::~StartedProcess() {
    // After ended() has reaped the child the pid is -1, and kill(-1) would signal every process
    // this one may signal.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool StartedProcess::ended() {
    // With WNOHANG waitpid returns 0 while the child runs. Once it is reaped the system may reuse
    // its pid, so the pid is forgotten here.
    if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
    }
    return m_pid < 0;
}

} // namespace vexilon::bench
