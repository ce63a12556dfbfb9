/*
 * Runs a program as a child process and collects its exit status and output. The constructor forks
 * and executes with stdout and stderr sent to two in-memory files; wait() reaps the child and then
 * reads both files back. Using files rather than pipes means the child cannot block on a full pipe
 * while nobody reads.
 */
#include "tests/support/child_process.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace vexilon::testing {
namespace {

// The child wrote through duplicates of this descriptor, which share one file offset, so reading
// has to go back to the start first.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment)
    // Files in memory, so the output leaves no trace in any folder a test looks at.
    : m_out(::memfd_create("out", MFD_CLOEXEC)), m_err(::memfd_create("err", MFD_CLOEXEC)) {
    if (m_out < 0 || m_err < 0 || argv.empty()) {
        throw std::runtime_error("cannot start " + (argv.empty() ? std::string() : argv[0]));
    }
    m_pid = ::fork();
    if (m_pid < 0) {
        throw std::runtime_error("cannot fork");
    }
    // The child must not return into the test's code: it either becomes the program or leaves
    // through _exit with 127, the shell's code for a command it cannot run.
    if (m_pid == 0) {
        // A shell without job control starts its background commands with SIGINT ignored; the
        // child gets the dispositions a program started from a terminal has.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            std::signal(signal, SIG_DFL);
        }
        // A blocked signal stays blocked across fork and exec, so the mask is emptied too.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(m_out, STDOUT_FILENO);
        ::dup2(m_err, STDERR_FILENO);
        for (const std::string& variable : environment) {
            ::putenv(const_cast<char*>(variable.c_str()));
        }
        std::vector<char*> arguments;
        for (const std::string& argument : argv) {
            arguments.push_back(const_cast<char*>(argument.c_str()));
        }
        // execvp finds the end of the arguments by this null.
        arguments.push_back(nullptr);
        ::execvp(arguments[0], arguments.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        (void)wait();
    }
    ::close(m_out);
    ::close(m_err);
}

// Call it once. Setting m_pid to -1 tells the destructor that the child is already reaped.
ProcessResult ChildProcess::wait() {
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    ProcessResult result;
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.out = readAll(m_out);
    result.err = readAll(m_err);
    return result;
}

ProcessResult runProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment) {
    ChildProcess child(argv, environment);
    return child.wait();
}

} // namespace vexilon::testing
