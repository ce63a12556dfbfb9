#pragma once

namespace vexilon {

// While one of these lives, a stop of the process waits: SIGINT, SIGTERM and SIGHUP on Linux,
// Ctrl+C, Ctrl+Break and a closing console on Windows. When the last one goes, a stop that came
// meanwhile ends the process. A commit holds one from the moment its file may be neither old nor
// new until it is whole again; moving one hands the wait on, as to the user's message that names
// a kept backup. Each platform's folder supplies it, with the one handler of the program's stops.
class StopsDeferred {
public:
    StopsDeferred();
    ~StopsDeferred();
    StopsDeferred(StopsDeferred&& other) noexcept;
    StopsDeferred& operator=(StopsDeferred&&) = delete;
    StopsDeferred(const StopsDeferred&) = delete;
    StopsDeferred& operator=(const StopsDeferred&) = delete;

private:
    bool m_active = true;
};

} // namespace vexilon
