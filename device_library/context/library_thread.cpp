/*
 * Runs a library thread in one of two ways chosen at build time. On Windows, start takes an extra
 * counted reference on the module holding run_thread and hands it with the body to the new thread
 * in a heap ThreadStart; run_thread drops that reference as its very last act, join waits for the
 * thread and closes the handle, and the destructor only closes it. Elsewhere a std::thread is
 * started and then joined, from the destructor as well.
 */
#include "library_thread.h"

#include <memory>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace quoll {

#if defined(_WIN32)

namespace {

// Made by start and owned by the new thread once CreateThread succeeds; library is the reference
// run_thread must release.
struct ThreadStart {
    std::function<void()> body;
    HMODULE library = nullptr;
};

DWORD WINAPI run_thread(void* parameter) {
    HMODULE library = nullptr;
    {
        // Freed when this block ends, so body and its captures are destroyed while the library
        // reference still keeps their code mapped.
        std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(parameter));
        library = start->library;
        try {
            start->body();
        } catch (...) {
            // Nothing may unwind past the thread's first frame.
        }
    }
    // Drops our reference and ends the thread without returning into code
    // that the drop may have unmapped.
    FreeLibraryAndExitThread(library, 0);
}

}  // namespace

LibraryThread::~LibraryThread() {
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

void LibraryThread::start(std::function<void()> body) {
    HMODULE library = nullptr;
    // FROM_ADDRESS takes a counted reference on the module that contains run_thread; each path
    // below either hands it to the thread or frees it.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&run_thread), &library))
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    auto start = std::make_unique<ThreadStart>(ThreadStart{std::move(body), library});
    HANDLE handle = CreateThread(nullptr, 0, run_thread, start.get(), 0, nullptr);
    if (!handle) {
        const DWORD error = GetLastError();
        FreeLibrary(library);
        throw std::system_error(static_cast<int>(error), std::system_category());
    }
    start.release();  // the thread owns it now
    handle_ = handle;
}

void LibraryThread::join() {
    if (!handle_) return;
    WaitForSingleObject(static_cast<HANDLE>(handle_), INFINITE);
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

#else

LibraryThread::~LibraryThread() { join(); }

void LibraryThread::start(std::function<void()> body) { thread_ = std::thread(std::move(body)); }

void LibraryThread::join() {
    if (thread_.joinable()) thread_.join();
}

#endif

}  // namespace quoll
