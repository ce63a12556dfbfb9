#pragma once

#include "bench/whole_process.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace vexilon::bench {

// An X server of the benchmark's own (Xvfb, at a display number it picks free), so that no
// desktop, window manager or compositor of the machine is in a window's figure, and the same
// figure comes out with a display or without one. It watches every window drawn on it.
class PrivateDisplay {
public:
    // Throws std::runtime_error when Xvfb is not installed or does not start.
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Starts the program on this display and returns the seconds from its start until it first
    // drew into a window it had mapped: its first frame on screen. The program is then killed.
    // Throws std::runtime_error when it ends or shows nothing within 20 seconds.
    double secondsToFirstFrame(const std::vector<std::string>& command);

private:
    // Handles the events that came in so far: the first window mapped, whether it was drawn
    // into since, and whether it is gone.
    void handleEvents();
    // Handles events until done() holds; throws with the text after 20 seconds.
    void waitFor(const std::function<bool()>& done, const std::string& what);

    std::unique_ptr<StartedProcess> m_server;
    std::string m_name;
    std::string m_runtimeFolder;
    Environment m_environment;
    xcb_connection_t* m_connection = nullptr;
    unsigned m_damageEvent = 0;
    std::uint32_t m_shown = 0;
    bool m_drawn = false;
};

} // namespace vexilon::bench
