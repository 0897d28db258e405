/*
 * Tests for the show-request channel over a Unix socket. RequestShow connects to a path and
 * reports whether a listener answered. ShowRequestListener holds that path while it lives and
 * calls its callback once per request. The tests count the callbacks and check that the socket
 * file goes when the listener ends. They also check that a stale socket file or stray peers do not
 * block the next request, and that a regular file at the path is left untouched.
 */
#include "platform/show_request.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "test_support.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

template <class Condition>
bool Eventually(Condition condition) {
    // Five-second deadline, polled every 5 ms, so a condition that never holds fails the test
    // after about five seconds instead of hanging it.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A connection to the listener that sends `bytes` (and keeps it open).
int ConnectAndSend(const std::string& path, const char* bytes) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most sun_path minus one bytes are copied, and the zeroed address keeps the final byte as
    // the terminator.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // An empty string sends nothing, which gives a peer that connects and stays silent.
    if (*bytes) {
        EXPECT_GT(write(fd, bytes, std::strlen(bytes)), 0);
    }
    // The caller owns the descriptor and must close it.
    return fd;
}

TEST(ShowRequest, EachRequestIsHeardOnceAndTheSocketGoesWithTheListener) {
    test::TempFolder folder;
    const std::string path = folder.path() + "/P.show";
    EXPECT_FALSE(RequestShow(path)) << "nobody listens yet";
    std::atomic<int> shown = 0;
    {
        ShowRequestListener listener(path, [&] { ++shown; });
        ASSERT_TRUE(listener.listening());
        EXPECT_TRUE(RequestShow(path));
        EXPECT_TRUE(RequestShow(path));
        // No waiting here: the test expects both callbacks to have run by the time each
        // RequestShow returned true.
        EXPECT_EQ(shown, 2);
    }
    // Ending the listener's scope is expected to remove the socket file, so a later request finds
    // nobody.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(RequestShow(path));
}

// What a later start may meet: a socket left by a program that was killed
// (replaced), a peer that says something else or nothing (never shown, and
// the next request is still heard).
TEST(ShowRequest, LeftoversAndStrayPeersDoNotStopTheNextRequest) {
    test::TempFolder folder;
    const std::string path = folder.path() + "/P.show";
    {
        const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // Binding creates the socket file; closing without unlinking leaves a file that nobody
        // accepts on.
        ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(stale);  // the file stays, as after a crash
    }
    EXPECT_FALSE(RequestShow(path)) << "a socket nobody listens on";

    std::atomic<int> shown = 0;
    // The listener must take over the path despite the leftover file.
    ShowRequestListener listener(path, [&] { ++shown; });
    ASSERT_TRUE(listener.listening());
    const int wrong = ConnectAndSend(path, "hide\n");
    const int silent = ConnectAndSend(path, "");
    EXPECT_TRUE(RequestShow(path));
    // Waited for, not read at once, because the two stray peers are still connected when the
    // request arrives.
    EXPECT_TRUE(Eventually([&] { return shown == 1; }));
    close(wrong);
    close(silent);
    // After the peers close, the count is still one, so neither the other text nor the silent peer
    // counted as a request.
    EXPECT_EQ(shown, 1);
}

TEST(ShowRequest, AFileThatIsNoSocketIsNeverWrittenTo) {
    test::TempFolder folder;
    const std::string path = folder.path() + "/P.show";
    { std::FILE* f = std::fopen(path.c_str(), "w"); std::fclose(f); }
    EXPECT_FALSE(RequestShow(path));
    // Size zero shows RequestShow neither wrote to nor truncated the regular file.
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

}  // namespace
}  // namespace platform
