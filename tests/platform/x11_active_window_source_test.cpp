// The application in front on an X11 desktop, under a private X server: the
// test plays the window manager (it names the active window on the root
// window) and two applications' windows.

#include "platform/x11_active_window_source.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

// The kernel's short command name for this process, which is what the source is expected to report
// for a window carrying this test's pid.
std::string OwnProcessName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

class FakeDesktop {
public:
    // Connects to the server named by $DISPLAY and uses the first screen's root; ok() tells
    // whether the connection failed.
    FakeDesktop() : c_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        active_ = Atom("_NET_ACTIVE_WINDOW");
        pid_ = Atom("_NET_WM_PID");
    }
    ~FakeDesktop() { xcb_disconnect(c_); }
    bool ok() const { return !xcb_connection_has_error(c_); }

    // A top-level window of an application; `withPid` also names its process.
    xcb_window_t Window(const std::string& instance, const std::string& windowClass, bool withPid) {
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // WM_CLASS holds the instance then the class, each ending in a NUL; std::string keeps the
        // embedded zeros and counts them in size().
        const std::string both = instance + '\0' + windowClass + '\0';
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(both.size()), both.data());
        if (withPid) {
            // This test's own pid is stored, so the name reported for the window is
            // OwnProcessName().
            const uint32_t pid = static_cast<uint32_t>(getpid());
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, pid_, XCB_ATOM_CARDINAL, 32, 1, &pid);
        }
        // Flushed so the server has the window and its properties before the caller activates it.
        xcb_flush(c_);
        return w;
    }
    void Activate(xcb_window_t w) {
        // Writes _NET_ACTIVE_WINDOW on the root as a window manager would; passing XCB_WINDOW_NONE
        // names no window.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, active_, XCB_ATOM_WINDOW, 32, 1, &w);
        xcb_flush(c_);
    }

private:
    xcb_atom_t Atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        // xcb allocates the reply with malloc, and the caller frees it.
        free(reply);
        return atom;
    }
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_atom_t active_ = 0, pid_ = 0;
};

class Seen {
public:
    void Add(const ActiveApplication& app) {
        std::lock_guard lock(mutex_);
        apps_.push_back(app);
        // Notified while holding the lock, so a waiter cannot miss a report between its check and
        // its wait.
        changed_.notify_all();
    }
    // Waits up to five seconds for at least `count` reports and returns false on timeout; any
    // extra reports show up only in the final comparison.
    bool WaitFor(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return apps_.size() >= count; });
    }
    std::vector<ActiveApplication> All() {
        std::lock_guard lock(mutex_);
        return apps_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ActiveApplication> apps_;
};

TEST(X11ActiveWindowSource, TellsEachApplicationThatComesToTheFrontOnce) {
    FakeDesktop desktop;
    ASSERT_TRUE(desktop.ok()) << "needs an X server ($DISPLAY)";
    const xcb_window_t shooter = desktop.Window("shooter", "Shooter", true);
    const xcb_window_t editor = desktop.Window("editor", "Editor", false);
    desktop.Activate(shooter);

    Seen seen;
    X11ActiveWindowSource source;
    ASSERT_TRUE(source.start([&](const ActiveApplication& app) { seen.Add(app); }));
    // The first report is the window already active when start is called.
    ASSERT_TRUE(seen.WaitFor(1));  // the one in front when it starts
    desktop.Activate(editor);
    ASSERT_TRUE(seen.WaitFor(2));
    // Naming the same window again must give no report, which is why the expected list has no
    // second editor entry.
    desktop.Activate(editor);  // named again: no change
    // No active window is reported as an application with all fields empty.
    desktop.Activate(XCB_WINDOW_NONE);
    ASSERT_TRUE(seen.WaitFor(3));
    desktop.Activate(shooter);
    ASSERT_TRUE(seen.WaitFor(4));

    const std::vector<ActiveApplication> expected = {
        {"Shooter", "shooter", OwnProcessName()},
        {"Editor", "editor", ""},
        {"", "", ""},
        {"Shooter", "shooter", OwnProcessName()},
    };
    EXPECT_EQ(seen.All(), expected);
}

TEST(X11ActiveWindowSource, WithoutAServerItDoesNotStart) {
    // No server answers on display :999, so start returns false.
    X11ActiveWindowSource source(":999");
    EXPECT_FALSE(source.start([](const ActiveApplication&) {}));
}

}  // namespace
}  // namespace platform
