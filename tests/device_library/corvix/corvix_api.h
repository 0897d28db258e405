#pragma once
// Both Corvix libraries loaded the way the program loads them, every entry
// point bound by name with the type the program's binding table gives it.

#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "shell/device_entry_points.h"

namespace quoll::corvix::test {

template <typename Table>
struct LoadedLibrary {
    void* handle = nullptr;
    Table fn;
};

struct CorvixFunctions {
#define CORVIX_TEST_POINTER(name, type) std::add_pointer_t<type> name = nullptr;
    VORTELIN_CORVIX_ENTRY_POINTS(CORVIX_TEST_POINTER)
};
struct CorvixDriverFunctions {
    VORTELIN_CORVIX_DRIVER_ENTRY_POINTS(CORVIX_TEST_POINTER)
#undef CORVIX_TEST_POINTER
};

// Loads the library once for the process (as the program does) and binds
// every name; a missing name stays null and fails the test that calls it.
template <typename Table>
const LoadedLibrary<Table>& load_library(const char* file) {
    static LoadedLibrary<Table> library = [file] {
        LoadedLibrary<Table> loaded;
        loaded.handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (!loaded.handle) return loaded;
#define CORVIX_TEST_BIND(name, type) \
    loaded.fn.name = reinterpret_cast<std::add_pointer_t<type>>(dlsym(loaded.handle, #name));
        if constexpr (std::is_same_v<Table, CorvixFunctions>) {
            VORTELIN_CORVIX_ENTRY_POINTS(CORVIX_TEST_BIND)
        } else {
            VORTELIN_CORVIX_DRIVER_ENTRY_POINTS(CORVIX_TEST_BIND)
        }
#undef CORVIX_TEST_BIND
        return loaded;
    }();
    return library;
}

inline const LoadedLibrary<CorvixFunctions>& corvix_library() {
    return load_library<CorvixFunctions>(CORVIX_LIBRARY_FILE);
}
inline const LoadedLibrary<CorvixDriverFunctions>& corvix_driver_library() {
    return load_library<CorvixDriverFunctions>(CORVIX_DRIVER_LIBRARY_FILE);
}

}  // namespace quoll::corvix::test
