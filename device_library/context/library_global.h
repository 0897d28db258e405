#pragma once

#include <new>
#include <utility>

namespace quoll {

// True while the whole process ends (not when only this library is
// unloaded). Windows has then stopped every other thread wherever it was,
// perhaps inside one of our locks.
bool process_is_ending();

// The one object of a loaded library, made at first use. Unloading the
// library destroys it as usual; at the end of the process it is left to the
// system, since tearing it down would wait on locks a stopped thread holds.
template <typename T>
class LibraryGlobal {
public:
    template <typename... Args>
    explicit LibraryGlobal(Args&&... args) {
        new (storage_) T(std::forward<Args>(args)...);
    }
    ~LibraryGlobal() {
        if (!process_is_ending()) get().~T();
    }
    LibraryGlobal(const LibraryGlobal&) = delete;
    LibraryGlobal& operator=(const LibraryGlobal&) = delete;

    T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace quoll
