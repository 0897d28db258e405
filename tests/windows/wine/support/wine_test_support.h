#pragma once
// Small helpers the Windows tests share.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wine_test {

// Waits, without a fixed sleep, until the condition holds or the time is up.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A whole file's bytes; empty when it cannot be read.
std::vector<uint8_t> read_file(const std::string& path);

// A DLL loaded by bare file name from this program's folder, as the program
// loads the device libraries; unloaded when destroyed.
class LoadedDll {
public:
    explicit LoadedDll(const wchar_t* file) : module_(LoadLibraryW(file)) {}
    ~LoadedDll() { unload(); }
    LoadedDll(const LoadedDll&) = delete;
    LoadedDll& operator=(const LoadedDll&) = delete;

    bool loaded() const { return module_ != nullptr; }
    void unload() {
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
    }
    // The export `name` as a function of type F; nullptr when missing.
    template <typename F>
    F get(const char* name) const {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

// The number of threads of this process right now.
int thread_count();

}  // namespace wine_test
