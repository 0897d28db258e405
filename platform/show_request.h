#pragma once
// A second start of the program asks the running one to bring its window to
// the front, through a socket beside the single-instance lock. Only processes
// of the same user are heard.

#include <functional>
#include <string>
#include <thread>

namespace platform {

// The running program's side: answers each request by calling `onShow` on
// the listener's own thread (post it on to the UI thread).
class ShowRequestListener {
public:
    ShowRequestListener(std::string socketPath, std::function<void()> onShow);
    ~ShowRequestListener();
    ShowRequestListener(const ShowRequestListener&) = delete;
    ShowRequestListener& operator=(const ShowRequestListener&) = delete;

    // False when the socket could not be made: later starts then only leave.
    bool listening() const { return listenFd_ >= 0; }

private:
    void serve();

    std::string path_;
    std::function<void()> onShow_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};

// The second start's side: true when the running program took the request.
bool RequestShow(const std::string& socketPath);

}  // namespace platform
