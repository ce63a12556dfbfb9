#include "bench/private_display.h"

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace vexilon::bench {

namespace {

constexpr auto kPatience = std::chrono::seconds(20);

// Xvfb writes the number it chose to this pipe once it takes clients.
std::string startServer(std::unique_ptr<StartedProcess>& server) {
    int ends[2] = {-1, -1};
    if (::pipe(ends) != 0) {
        throw std::runtime_error("pipe failed");
    }
    try {
        server = std::make_unique<StartedProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                                     "1280x1024x24", "-nolisten", "tcp"},
            environmentWith({}));
    } catch (const std::runtime_error&) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::runtime_error("Xvfb does not start; install the xvfb package");
    }
    ::close(ends[1]);
    std::string number;
    char c = 0;
    pollfd ready{ends[0], POLLIN, 0};
    while (::poll(&ready, 1, 10000) == 1 && ::read(ends[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    ::close(ends[0]);
    if (number.empty()) {
        throw std::runtime_error("Xvfb gave no display number");
    }
    return ":" + number;
}

} // namespace

PrivateDisplay::PrivateDisplay() : m_name(startServer(m_server)) {
    m_connection = xcb_connect(m_name.c_str(), nullptr);
    if (xcb_connection_has_error(m_connection) != 0) {
        throw std::runtime_error("cannot connect to Xvfb at " + m_name);
    }
    const xcb_query_extension_reply_t* damage =
        xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (damage == nullptr || damage->present == 0) {
        throw std::runtime_error("Xvfb has no DAMAGE extension");
    }
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(m_connection, xcb_damage_query_version(m_connection, 1, 1),
                                        nullptr));
    // Drawing into any window is drawing onto the root window's screen: one damage object on the
    // root sees every frame, with none of a client's windows missed before it could be watched.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &events);
    xcb_damage_create(m_connection, xcb_generate_id(m_connection), root,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(m_connection);

    // Qt takes the X server it is given, not a Wayland desktop the benchmark may run in, and a
    // runtime folder of its own, as a desktop session gives it one.
    std::string runtime = std::filesystem::temp_directory_path() / "vexilon-bench-run-XXXXXX";
    if (::mkdtemp(runtime.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_runtimeFolder = runtime;
    m_environment =
        environmentWith({"DISPLAY=" + m_name, "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + runtime},
                        {"WAYLAND_DISPLAY"});
}

PrivateDisplay::~PrivateDisplay() {
    if (m_connection != nullptr) {
        xcb_disconnect(m_connection);
    }
    if (!m_runtimeFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_runtimeFolder, ignored);
    }
}

void PrivateDisplay::handleEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const unsigned type = event->response_type & 0x7fU;
        if (type == XCB_MAP_NOTIFY && m_shown == 0) {
            m_shown = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
        } else if (type == m_damageEvent && m_shown != 0) {
            m_drawn = true;
        } else if (type == XCB_DESTROY_NOTIFY &&
                   reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == m_shown) {
            m_shown = 0;
        }
        free(event);
    }
}

void PrivateDisplay::waitFor(const std::function<bool()>& done, const std::string& what) {
    const auto start = std::chrono::steady_clock::now();
    pollfd ready{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    for (handleEvents(); !done(); handleEvents()) {
        if (xcb_connection_has_error(m_connection) != 0) {
            throw std::runtime_error("the connection to Xvfb broke");
        }
        if (std::chrono::steady_clock::now() - start > kPatience) {
            throw std::runtime_error(what);
        }
        (void)::poll(&ready, 1, 100);
    }
}

double PrivateDisplay::secondsToFirstFrame(const std::vector<std::string>& command) {
    m_shown = 0;
    m_drawn = false;
    const auto start = std::chrono::steady_clock::now();
    auto program = std::make_unique<StartedProcess>(command, m_environment);
    waitFor([&] { return m_drawn || program->ended(); }, command[0] + " showed no window");
    const auto shown = std::chrono::steady_clock::now();
    if (!m_drawn) {
        throw std::runtime_error(command[0] + " ended before it showed a window");
    }
    // The server takes the window down after the program is gone, and the screen under it is
    // drawn again: that is no part of the next program's figure.
    program.reset();
    waitFor([&] { return m_shown == 0; }, "the window of " + command[0] + " stayed");
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    handleEvents();
    return std::chrono::duration<double>(shown - start).count();
}

} // namespace vexilon::bench
