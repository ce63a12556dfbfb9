// Fails chosen system calls of the process it is loaded into, so that tests see the real file
// service's error paths: linked into a test, or put in front of libc with LD_PRELOAD.
#include "tests/faults/syscall_faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The values index kCallNames, g_counts and g_faults, so kCallCount must stay last. The enum is
// unscoped so that a value serves as an index without a cast.
enum Call : std::size_t {
    Open,
    Create,
    Tmpfile,
    Read,
    Write,
    Fsync,
    Rename,
    Linkat,
    Fchown,
    Fsetxattr,
    Close,
    Flush,
    Any,
    kCallCount
};
// In the order of Call: callIndex turns a position here straight into a kind. The names are
// literals, so their data() ends in a null and can go to printf's %s.
constexpr std::array<std::string_view, kCallCount> kCallNames{
    "openat", "create", "tmpfile",   "read",  "write", "fsync", "rename",
    "linkat", "fchown", "fsetxattr", "close", "flush", "any"};

// Once fails the nth call alone, Onward that one and those after it. Short makes a read return 0
// and a write store half; for other calls it acts as Once. Signal and SignalElsewhere send a
// signal, Swap and Replace exchange folders, and these four let the call itself go on.
enum class Mode { Once, Onward, Short, Signal, SignalElsewhere, Swap, Replace };

// The meaning of error follows the mode: an errno value for a call that fails, a signal number for
// a stop, and unread for a swap. So "any:12:9:signal" becomes nth 12 and error 9, and signal 9 is
// raised at the twelfth counted call.
struct Fault {
    int nth = 0; // 0: not armed
    int error = 0;
    Mode mode = Mode::Once;
};

// Counted from the start of the process, not from the moment a fault is armed: after 5 counted
// writes, nth 6 is the next write.
std::array<int, kCallCount> g_counts{};
std::array<Fault, kCallCount> g_faults{};
// Descriptors that had a write in scope since they were opened. writeThrough sets the mark,
// openThrough and close clear it, and close counts as "flush" by it. Descriptors from 4096 up are
// not tracked.
std::bitset<4096> g_written;
// Set by a short write; from then on writes in scope fail with ENOSPC until vexilon_fault_disarm.
bool g_diskFull = false;
// Plain arrays, not strings: calls still arrive while the process exits, after the destructors.
char g_scope[4096];
char g_countsFile[4096];
// "FOLDER:MOVED:TARGET" for a swap; the trace file's descriptor, or -1.
char g_swap[3][4096];
int g_trace = -1;

// Null becomes the empty text, and a longer text is cut to 4095 characters and its terminator.
void copyInto(char (&target)[4096], const char* text) {
    std::snprintf(target, sizeof target, "%s", text != nullptr ? text : "");
}

int callIndex(std::string_view name) {
    for (std::size_t i = 0; i < kCallCount; ++i) {
        if (kCallNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A word outside the table goes through atoi, which is how a signal number gets in: "EIO" gives
// EIO, "9" gives 9, and a word that is no number gives 0.
int errnoByName(std::string_view name) {
    static constexpr std::pair<std::string_view, int> kNames[] = {
        {"EIO", EIO},     {"ENOSPC", ENOSPC}, {"EACCES", EACCES},   {"EDQUOT", EDQUOT},
        {"EROFS", EROFS}, {"EPERM", EPERM},   {"ENOTSUP", ENOTSUP}, {"EINTR", EINTR}};
    for (const auto& [text, value] : kNames) {
        if (text == name) {
            return value;
        }
    }
    return std::atoi(std::string(name).c_str());
}

// A missing or unknown mode means Once, so "write:3:EIO" fails the third write alone.
Mode modeByName(std::string_view name) {
    if (name == "onward") {
        return Mode::Onward;
    }
    if (name == "short") {
        return Mode::Short;
    }
    if (name == "signal") {
        return Mode::Signal;
    }
    if (name == "elsewhere") {
        return Mode::SignalElsewhere;
    }
    if (name == "swap") {
        return Mode::Swap;
    }
    if (name == "replace") {
        return Mode::Replace;
    }
    return Mode::Once;
}

bool stops(const Fault& fault) {
    return fault.mode == Mode::Signal || fault.mode == Mode::SignalElsewhere;
}

// A second thread that waits for signals and takes any sent to it, as the threads of a window
// toolkit do, so that a stop lands beside the thread at work instead of in it.
class Bystander {
public:
    // Sends the signal to the bystander and returns once its handler there has returned; with
    // the signal's default action the process ends first.
    void signal(int number) {
        // The thread is made at the first signal, so a process without such a stop gets no second
        // thread.
        if (!m_started) {
            m_started = ::pthread_create(&m_thread, nullptr, &Bystander::standBy, this) == 0;
            // Wait until standBy has blocked its signals: a handler that ran before the first
            // sigsuspend would not be counted, and the wait for m_handled would miss it.
            m_ready.wait(false);
        }
        // With no new action given, sigaction just reports the present one.
        struct sigaction action {};
        ::sigaction(number, nullptr, &action);
        // Read before the kill: a handler that finished before this load would already be in the
        // count, and the wait would then look for one more.
        const unsigned before = m_handled.load();
        ::pthread_kill(m_thread, number);
        // An ignored signal does not end sigsuspend, so m_handled would not move and the wait
        // would not return.
        if (action.sa_handler != SIG_IGN) {
            m_handled.wait(before);
        }
    }

private:
    static void* standBy(void* self) {
        auto& bystander = *static_cast<Bystander*>(self);
        // Signals wait outside sigsuspend, so that none comes between the count and the wait.
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
        bystander.m_ready.store(true);
        bystander.m_ready.notify_all();
        sigset_t none;
        sigemptyset(&none);
        // sigsuspend returns only after a handler has run, and then blocks the signals again. A
        // signal that arrives while the count is raised therefore stays pending until the next
        // round.
        for (;;) {
            ::sigsuspend(&none);
            bystander.m_handled.fetch_add(1);
            bystander.m_handled.notify_all();
        }
        return nullptr;
    }

    pthread_t m_thread{};
    bool m_started = false;
    std::atomic<bool> m_ready{false};
    std::atomic<unsigned> m_handled{0};
};

Bystander g_bystander;

// RTLD_NEXT finds the definition that follows this one in the search order, so the wrappers reach
// the real function instead of calling themselves. Callers keep the result in a local static,
// which makes the lookup happen once.
template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// An empty scope takes in every path. Otherwise this is a prefix test on the text and resolves
// nothing, so the scope must be spelled the way the paths are.
bool inScope(std::string_view path) {
    return g_scope[0] == '\0' || path.starts_with(g_scope);
}

// The path a call names: relative to the folder of its descriptor, as the kernel takes it.
bool pathInScope(int dirfd, const char* path) {
    // The kernel ignores the descriptor for an absolute path, and AT_FDCWD has no entry under
    // /proc/self/fd, so in these cases the text itself is judged.
    if (g_scope[0] == '\0' || path[0] == '/' || dirfd == AT_FDCWD) {
        return inScope(path);
    }
    // The entry in /proc is a link to the path of the open folder. readlink adds no terminator,
    // hence the view with a length; if it fails, the call counts as out of scope.
    char link[64];
    char folder[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    const ssize_t length = ::readlink(link, folder, sizeof folder - 1);
    return length > 0 && inScope(std::string_view(folder, static_cast<std::size_t>(length)));
}

// Moves the folder aside and puts a link to another in its place, as another user who owns the
// folder could at any moment, or with replace the other itself, with calls that are not counted.
void swapFolder(Mode mode) {
    ::syscall(SYS_renameat2, AT_FDCWD, g_swap[0], AT_FDCWD, g_swap[1], 0);
    // Both ways need the first name to be free, which the rename above sees to: symlinkat does not
    // replace an existing name.
    if (mode == Mode::Replace) {
        ::syscall(SYS_renameat2, AT_FDCWD, g_swap[2], AT_FDCWD, g_swap[0], 0);
    } else {
        ::syscall(SYS_symlinkat, g_swap[2], AT_FDCWD, g_swap[0]);
    }
}

// One line for every call counted under "any": its number and the kinds it was counted as.
void trace(std::initializer_list<Call> kinds, const char* detail) {
    if (g_trace < 0) {
        return;
    }
    // An open for writing that creates a file, counted as the seventh call, gives "7 openat create
    // rw". The detail brings its own leading space, and the line goes out by a raw system call so
    // that it is not counted itself.
    char line[512];
    int length = std::snprintf(line, sizeof line, "%d", g_counts[Any]);
    for (const Call kind : kinds) {
        length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                                " %s", kCallNames[kind].data());
    }
    length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length), "%s\n",
                            detail);
    ::syscall(SYS_write, g_trace, line, static_cast<std::size_t>(length));
}

bool fdInScope(int fd) {
    if (fd <= 2) {
        return false; // the test's own output
    }
    if (g_scope[0] == '\0') {
        return true;
    }
    // The link still shows the folder for a file without a name, as O_TMPFILE makes, so such a
    // file is in scope as well.
    char link[64];
    char target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    return length > 0 && inScope(std::string_view(target, static_cast<std::size_t>(length)));
}

// Counts the call under each kind it belongs to and under "any", and sends a stop that is due;
// the error to fail the call with, if one is due. A stop that the process defers lets the call go
// on as it would have gone without it.
const Fault* due(std::initializer_list<Call> kinds, const char* detail = "") {
    // These point into g_faults. The first fault that fires becomes the hit, and "any" is counted
    // last, so when "write" and "any" are both due, the error of "write" wins.
    const Fault* hit = nullptr;
    const Fault* stop = nullptr;
    const Fault* swap = nullptr;
    const auto count = [&](Call kind) {
        // Counted whether or not a fault is armed, so a run without faults yields the numbers to
        // arm in a later one.
        const int n = ++g_counts[kind];
        const Fault& fault = g_faults[kind];
        // With nth 3, Onward fires at calls 3, 4, 5 and on; the other modes fire at 3 alone.
        const bool fires =
            fault.nth > 0 && (n == fault.nth || (fault.mode == Mode::Onward && n > fault.nth));
        if (fires && (fault.mode == Mode::Swap || fault.mode == Mode::Replace)) {
            swap = &fault;
        } else if (fires && stops(fault)) {
            stop = &fault;
        } else if (fires && hit == nullptr) {
            hit = &fault;
        }
    };
    for (const Call kind : kinds) {
        count(kind);
    }
    count(Any);
    // Traced before the swap and the stop, so a call at which SIGKILL ends the process is already
    // in the trace.
    trace(kinds, detail);
    if (swap != nullptr) {
        swapFolder(swap->mode);
    }
    // raise sends the signal to the calling thread and returns after its handler has. If the
    // process lives on, the stop is not returned as a hit, and the call proceeds.
    if (stop != nullptr && stop->mode == Mode::Signal) {
        std::raise(stop->error);
    } else if (stop != nullptr) {
        g_bystander.signal(stop->error);
    }
    return hit;
}

// Runs from atexit, so a process ended by a signal writes no counts. Each line is a name and a
// number, such as "write 12".
void writeCounts() {
    if (std::FILE* file = std::fopen(g_countsFile, "w")) {
        for (std::size_t i = 0; i < kCallCount; ++i) {
            std::fprintf(file, "%s %d\n", kCallNames[i].data(), g_counts[i]);
        }
        std::fclose(file);
    }
}

// Reads the settings of a process started with the library in LD_PRELOAD.
__attribute__((constructor)) void readEnvironment() {
    copyInto(g_scope, std::getenv("VEXILON_FAULT_SCOPE"));
    if (const char* swap = std::getenv("VEXILON_FAULT_SWAP")) {
        // Cuts the text at the colons. The extra 1 steps over the colon, and min keeps the last
        // part, which has none, within the text; parts that are not given become empty.
        std::string_view rest = swap;
        for (auto& part : g_swap) {
            const std::string_view item = rest.substr(0, rest.find(':'));
            copyInto(part, std::string(item).c_str());
            rest.remove_prefix(std::min(rest.size(), item.size() + 1));
        }
    }
    if (const char* traceFile = std::getenv("VEXILON_FAULT_TRACE")) {
        // Opened by a raw system call so that it is not counted, and with O_CLOEXEC so that a
        // program started by exec does not inherit it.
        g_trace = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, traceFile,
                                             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    }
    if (const char* counts = std::getenv("VEXILON_FAULT_COUNTS")) {
        copyInto(g_countsFile, counts);
        std::atexit(writeCounts);
    }
    const char* faults = std::getenv("VEXILON_FAULTS");
    std::string_view rest = faults != nullptr ? faults : "";
    // Items are CALL:NTH:ERROR:MODE, parted by commas. "write:2:ENOSPC:onward,close:1:EIO" fails
    // writes from the second on and, as its mode is left out, the first close alone.
    while (!rest.empty()) {
        const std::string_view item = rest.substr(0, rest.find(','));
        rest.remove_prefix(std::min(rest.size(), item.size() + 1));
        std::array<std::string, 4> parts;
        std::size_t part = 0;
        for (const char c : item) {
            if (c == ':' && part < 3) {
                ++part;
            } else {
                parts[part] += c;
            }
        }
        vexilon_fault_arm(parts[0].c_str(), std::atoi(parts[1].c_str()), errnoByName(parts[2]),
                          parts[3].c_str());
    }
}

int failWith(const Fault& fault) {
    errno = fault.error;
    return -1;
}

// O_TMPFILE contains the bits of O_DIRECTORY, so the whole mask is compared; testing for any
// shared bit would take the opening of a folder for a creation.
bool creates(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

int openThrough(int dirfd, const char* path, int flags, mode_t mode) {
    using OpenAt = int (*)(int, const char*, int, ...);
    static const auto real = next<OpenAt>("openat");
    if (pathInScope(dirfd, path)) {
        const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
        const char* access = (flags & O_ACCMODE) == O_RDONLY ? " ro" : " rw";
        // The kinds nest: a file without a name counts as "openat", "create" and "tmpfile", a
        // named creation as the first two. The access mark says " rw" for write-only too.
        const Fault* fault = unnamed          ? due({Open, Create, Tmpfile}, access)
                             : creates(flags) ? due({Open, Create}, access)
                                              : due({Open}, access);
        if (fault != nullptr) {
            return failWith(*fault);
        }
    }
    const int fd = real(dirfd, path, flags, mode);
    // The kernel hands out descriptor numbers again, so a new file must not inherit the mark of
    // the one that had its number before.
    if (fd >= 0 && fd < static_cast<int>(g_written.size())) {
        g_written.reset(static_cast<std::size_t>(fd));
    }
    return fd;
}

// The caller passes a mode only with these flags; without them there is no argument to read.
mode_t modeArgument(int flags, std::va_list& arguments) {
    return creates(flags) ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

// For the trace: the name of the file a read or a write goes to, where in it and how many bytes
// the call asks for, as " NAME OFFSET+COUNT".
struct Access {
    char text[256] = "";

    Access(int fd, std::size_t count, off_t offset, bool positioned) {
        // Without a trace the text stays empty, which spares each read and write the readlink.
        if (g_trace < 0) {
            return;
        }
        char link[64];
        char target[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t length = ::readlink(link, target, sizeof target - 1);
        target[length > 0 ? length : 0] = '\0';
        const char* slash = std::strrchr(target, '/');
        // Moving by 0 from the current position reports it without changing it. A read of 4 bytes
        // at 16 in a.nes becomes " a.nes 16+4".
        const long long at =
            positioned ? offset : static_cast<long long>(::syscall(SYS_lseek, fd, 0, SEEK_CUR));
        std::snprintf(text, sizeof text, " %.200s %lld+%zu", slash != nullptr ? slash + 1 : target,
                      at, count);
    }
};

ssize_t readThrough(int fd, void* buffer, std::size_t count, off_t offset, bool positioned) {
    if (fdInScope(fd)) {
        if (const Fault* fault = due({Read}, Access(fd, count, offset, positioned).text)) {
            if (fault->mode == Mode::Short) {
                // A return of 0 looks like the end of the file, not like an error, and errno is
                // left alone.
                return 0;
            }
            return failWith(*fault);
        }
    }
    if (positioned) {
        static const auto real = next<ssize_t (*)(int, void*, std::size_t, off_t)>("pread64");
        return real(fd, buffer, count, offset);
    }
    static const auto real = next<ssize_t (*)(int, void*, std::size_t)>("read");
    return real(fd, buffer, count);
}

ssize_t writeThrough(int fd, const void* buffer, std::size_t count, off_t offset, bool positioned) {
    if (fdInScope(fd)) {
        // Marked before the fault is looked up, so a write that fails still makes the close count
        // as a flush.
        if (fd < static_cast<int>(g_written.size())) {
            g_written.set(static_cast<std::size_t>(fd));
        }
        const Fault* fault = due({Write}, Access(fd, count, offset, positioned).text);
        // Checked after due, so writes to the full disk are still counted and traced.
        if (g_diskFull) {
            errno = ENOSPC;
            return -1;
        }
        if (fault != nullptr && fault->mode == Mode::Short) {
            // A write of 100 bytes stores 50 and reports that; when the caller tries the remaining
            // 50 it gets ENOSPC.
            g_diskFull = true;
            count /= 2;
        } else if (fault != nullptr) {
            return failWith(*fault);
        }
    }
    if (positioned) {
        static const auto real =
            next<ssize_t (*)(int, const void*, std::size_t, off_t)>("pwrite64");
        return real(fd, buffer, count, offset);
    }
    static const auto real = next<ssize_t (*)(int, const void*, std::size_t)>("write");
    return real(fd, buffer, count);
}

// Both calls count as "fsync"; the name just selects which real function runs.
int fsyncThrough(int fd, const char* name) {
    if (fdInScope(fd)) {
        if (const Fault* fault = due({Fsync})) {
            return failWith(*fault);
        }
    }
    static const auto realFsync = next<int (*)(int)>("fsync");
    static const auto realFdatasync = next<int (*)(int)>("fdatasync");
    return std::strcmp(name, "fsync") == 0 ? realFsync(fd) : realFdatasync(fd);
}

// The new name decides the scope, so moving a file out of the folder is not counted. rename and
// renameat arrive here with flags 0.
int renameThrough(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    if (pathInScope(toDir, to)) {
        if (const Fault* fault = due({Rename})) {
            return failWith(*fault);
        }
    }
    static const auto real =
        next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return real(fromDir, from, toDir, to, flags);
}

} // namespace

extern "C" {

// Each kind holds one fault, and arming again replaces it; nth 0 turns it off. An unknown call
// name is ignored.
void vexilon_fault_arm(const char* call, int nth, int error, const char* mode) {
    const int index = callIndex(call != nullptr ? call : "");
    if (index >= 0) {
        g_faults[static_cast<std::size_t>(index)] =
            Fault{nth, error, modeByName(mode != nullptr ? mode : "")};
    }
}

// The counts are kept, so a test that arms again must add to what vexilon_fault_count returns.
void vexilon_fault_disarm(void) {
    g_faults = {};
    g_diskFull = false;
    g_scope[0] = '\0';
}

void vexilon_fault_scope(const char* folder) {
    copyInto(g_scope, folder);
}

int vexilon_fault_count(const char* call) {
    const int index = callIndex(call != nullptr ? call : "");
    return index >= 0 ? g_counts[static_cast<std::size_t>(index)] : 0;
}

// The calls themselves, each under every name libc gives it.

int open(const char* path, int flags, ...) {
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openThrough(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openThrough(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openThrough(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openThrough(dirfd, path, flags, mode);
}

// The fortified headers of glibc call this when open is given no mode, so 0 is passed on.
int __open_2(const char* path, int flags) {
    return openThrough(AT_FDCWD, path, flags, 0);
}

int __open64_2(const char* path, int flags) {
    return openThrough(AT_FDCWD, path, flags, 0);
}

ssize_t read(int fd, void* buffer, std::size_t count) {
    return readThrough(fd, buffer, count, 0, false);
}

ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) {
    return readThrough(fd, buffer, count, offset, true);
}

ssize_t pread64(int fd, void* buffer, std::size_t count, off_t offset) {
    return readThrough(fd, buffer, count, offset, true);
}

ssize_t write(int fd, const void* buffer, std::size_t count) {
    return writeThrough(fd, buffer, count, 0, false);
}

ssize_t pwrite(int fd, const void* buffer, std::size_t count, off_t offset) {
    return writeThrough(fd, buffer, count, offset, true);
}

ssize_t pwrite64(int fd, const void* buffer, std::size_t count, off_t offset) {
    return writeThrough(fd, buffer, count, offset, true);
}

int fsync(int fd) {
    return fsyncThrough(fd, "fsync");
}

int fdatasync(int fd) {
    return fsyncThrough(fd, "fdatasync");
}

int rename(const char* from, const char* to) {
    return renameThrough(AT_FDCWD, from, AT_FDCWD, to, 0);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    return renameThrough(fromDir, from, toDir, to, 0);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    return renameThrough(fromDir, from, toDir, to, flags);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    if (pathInScope(toDir, to)) {
        if (const Fault* fault = due({Linkat})) {
            return failWith(*fault);
        }
    }
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    return real(fromDir, from, toDir, to, flags);
}

int fchown(int fd, uid_t owner, gid_t group) {
    if (fdInScope(fd)) {
        if (const Fault* fault = due({Fchown})) {
            return failWith(*fault);
        }
    }
    static const auto real = next<int (*)(int, uid_t, gid_t)>("fchown");
    return real(fd, owner, group);
}

int fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags) {
    if (fdInScope(fd)) {
        if (const Fault* fault = due({Fsetxattr})) {
            return failWith(*fault);
        }
    }
    static const auto real =
        next<int (*)(int, const char*, const void*, std::size_t, int)>("fsetxattr");
    return real(fd, name, value, size, flags);
}

int close(int fd) {
    static const auto real = next<int (*)(int)>("close");
    // The scope is checked before the real close, since the entry under /proc that it reads is
    // gone afterwards.
    if (!fdInScope(fd)) {
        return real(fd);
    }
    const bool written =
        fd < static_cast<int>(g_written.size()) && g_written.test(static_cast<std::size_t>(fd));
    if (written) {
        g_written.reset(static_cast<std::size_t>(fd));
    }
    // "flush" counts only the closes of written descriptors, so "flush:1" hits the first of them
    // however many files that were just read closed before it.
    const Fault* fault = written ? due({Close, Flush}) : due({Close});
    // The descriptor is gone either way, as a close that reports a deferred write error leaves it.
    const int result = real(fd);
    return fault != nullptr ? failWith(*fault) : result;
}

} // extern "C"
