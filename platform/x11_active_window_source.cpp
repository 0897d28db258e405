/*
 * Reports the front application on X11. start opens a connection, looks up the atoms, asks for
 * property-change events on the root window, and then starts a thread that runs readEvents. That
 * thread reports the current application once. It then rereads the active window's WM_CLASS and
 * _NET_WM_PID after each change to _NET_ACTIVE_WINDOW, and calls onChange only when the result
 * differs from the last one. Callbacks run on that thread. The destructor ends it by writing a
 * byte to a pipe the thread polls beside the X socket.
 */
#include "platform/x11_active_window_source.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

namespace platform {

namespace {

// WM_CLASS is two short names; anything longer is not read further.
constexpr uint32_t kMaxClassWords = 64;

// Takes one round trip; only_if_exists is 0, so the server creates a missing name. A failed reply
// gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The property's 32-bit first value, when it has one of that type.
std::optional<uint32_t> Cardinal(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                 xcb_atom_t type) {
    // Asks for one 32-bit unit of the given type. A property of another type comes back with a
    // different reply type and is rejected.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, 1), nullptr);
    std::optional<uint32_t> value;
    if (reply && reply->type == type && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&value.emplace(), xcb_get_property_value(reply), 4);
    std::free(reply);
    return value;
}

std::string ProcessName(uint32_t pid) {
    // A process that is gone gives an empty name.
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    char name[64] = {};
    comm.read(name, sizeof name - 1);
    std::string text(name, static_cast<size_t>(comm.gcount()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
    return text;
}

}  // namespace

// Built in start and owned by the source only once start succeeds. After that, only the reading
// thread uses c.
struct X11ActiveWindowSource::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t pid = XCB_ATOM_NONE;
    int stopPipe[2] = {-1, -1};

    // Also runs when start fails partway, which disconnects and closes whatever pipe ends were
    // opened.
    ~Connection() {
        if (c) xcb_disconnect(c);
        for (int fd : stopPipe)
            if (fd >= 0) close(fd);
    }

    // WM_CLASS holds the instance and the class, each ending in a null: "xterm\0XTerm\0" gives
    // "xterm" and "XTerm". With no null, everything is the instance and the class stays empty.
    ActiveApplication Describe(xcb_window_t window) const {
        ActiveApplication app;
        if (window == XCB_WINDOW_NONE) return app;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, kMaxClassWords),
            nullptr);
        if (reply && reply->format == 8) {
            const char* bytes = static_cast<const char*>(xcb_get_property_value(reply));
            const std::string both(bytes, static_cast<size_t>(xcb_get_property_value_length(reply)));
            const size_t split = both.find('\0');
            app.windowInstance = both.substr(0, split);
            if (split != std::string::npos) {
                app.windowClass = both.substr(split + 1);
                app.windowClass = app.windowClass.substr(0, app.windowClass.find('\0'));
            }
        }
        std::free(reply);
        // The process name is filled in only when the window carries a CARDINAL _NET_WM_PID.
        if (auto id = Cardinal(c, window, pid, XCB_ATOM_CARDINAL)) app.processName = ProcessName(*id);
        return app;
    }

    ActiveApplication Active() const {
        // With no active window, an empty ActiveApplication is reported.
        const auto window = Cardinal(c, root, activeWindow, XCB_ATOM_WINDOW);
        return Describe(window ? *window : xcb_window_t{XCB_WINDOW_NONE});
    }
};

X11ActiveWindowSource::X11ActiveWindowSource(std::string display) : display_(std::move(display)) {}

// connection_ is set only when the thread was started, so the pipe exists here. The write is
// retried on EINTR, and join waits for any callback in progress.
X11ActiveWindowSource::~X11ActiveWindowSource() {
    if (thread_.joinable()) {
        const char stop = 0;
        while (write(connection_->stopPipe[1], &stop, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
}

bool X11ActiveWindowSource::start(Callback onChange) {
    // A second start returns false and keeps the first thread.
    if (thread_.joinable()) return false;
    auto connection = std::make_unique<Connection>();
    connection->c = xcb_connect(display_.empty() ? nullptr : display_.c_str(), nullptr);
    // xcb_connect returns an error connection rather than null, and the Connection destructor
    // disconnects it.
    if (xcb_connection_has_error(connection->c)) return false;
    if (pipe2(connection->stopPipe, O_CLOEXEC) != 0) return false;
    const xcb_setup_t* setup = xcb_get_setup(connection->c);
    // Only the first screen's root window is watched.
    connection->root = xcb_setup_roots_iterator(setup).data->root;
    connection->activeWindow = Atom(connection->c, "_NET_ACTIVE_WINDOW");
    connection->pid = Atom(connection->c, "_NET_WM_PID");
    // A missing _NET_WM_PID is tolerated: Cardinal then finds nothing and the process name stays
    // empty.
    if (connection->activeWindow == XCB_ATOM_NONE) return false;
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection->c, connection->root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection->c);
    connection_ = std::move(connection);
    onChange_ = std::move(onChange);
    // The thread uses this object, which the destructor keeps alive by joining it.
    thread_ = std::thread([this] { readEvents(); });
    return true;
}

void X11ActiveWindowSource::readEvents() {
    Connection& x = *connection_;
    ActiveApplication last = x.Active();
    onChange_(last);
    const int fd = xcb_get_file_descriptor(x.c);
    for (;;) {
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(x.c)) {
            // Masking with 0x7F clears the bit that marks events sent by another client.
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (notify->window == x.root && notify->atom == x.activeWindow) changed = true;
            }
            std::free(event);
        }
        // The thread ends without a callback, and the destructor's join still returns.
        if (xcb_connection_has_error(x.c)) return;  // the server went away
        if (changed) {
            // A window manager may name the window before the client has
            // its class: the same application twice is told once.
            ActiveApplication now = x.Active();
            if (!(now == last)) {
                last = std::move(now);
                onChange_(last);
            }
            // Events that came during those round trips wait in the
            // connection's queue, where the socket no longer shows them.
            continue;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {x.stopPipe[0], POLLIN, 0}};
        // EINTR goes round the loop again; any other poll error ends the thread.
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        // Any event on the stop pipe, whether a byte or a hangup, ends the thread.
        if (fds[1].revents) return;
    }
}

}  // namespace platform
