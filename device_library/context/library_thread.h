#pragma once

#include <functional>
#include <thread>

namespace quoll {

// A thread of the library that must never run code the library no longer
// has. On Windows a host may unload the DLL while the thread runs: there the
// thread holds a reference on the DLL of its own and drops it only as it
// exits, so the DLL's code and its one device context stay until the thread
// is gone. (Waiting for the thread at unload is no way out: unloading runs
// under the loader lock, which an exiting thread needs too.) Elsewhere
// unloading runs no such lock, and the thread is simply joined.
class LibraryThread {
public:
    LibraryThread() = default;
    // Joins where that is safe; on Windows lets the thread go, holding the
    // library itself.
    ~LibraryThread();
    LibraryThread(const LibraryThread&) = delete;
    LibraryThread& operator=(const LibraryThread&) = delete;

    // Runs body on a new thread. Throws std::system_error when the system
    // refuses the thread; nothing was started then.
    void start(std::function<void()> body);
    // Waits for a thread that has been told to end.
    void join();

private:
#if defined(_WIN32)
    void* handle_ = nullptr;
#else
    std::thread thread_;
#endif
};

}  // namespace quoll
