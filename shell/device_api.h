#pragma once
// The one way into the six device libraries: DeviceApi loads them by file
// name, resolves every entry point by exported name and keeps both for the
// life of the process. A missing library or name leaves a null entry point;
// call through callEntry(), which turns a missing entry point into a failure.

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shell/device_entry_points.h"
#include "shell/device_family.h"

namespace shell {

// One table per family: a member per entry point, and visit(), which runs
// `action(name, member)` over them in binding order (const or not).
#define VORTELIN_ENTRY_POINT_MEMBER(name, ...) std::add_pointer_t<__VA_ARGS__> name = nullptr;
#define VORTELIN_ENTRY_POINT_VISIT(name, ...) action(#name, table.name);
#define VORTELIN_ENTRY_POINT_TABLE(Table, LIST)                 \
    struct Table {                                              \
        LIST(VORTELIN_ENTRY_POINT_MEMBER)                       \
        template <class Self, class Action>                     \
        static void visit(Self& table, Action&& action) {       \
            LIST(VORTELIN_ENTRY_POINT_VISIT)                    \
        }                                                       \
    };
VORTELIN_ENTRY_POINT_TABLE(PlennEntryPoints, VORTELIN_PLENN_ENTRY_POINTS)
VORTELIN_ENTRY_POINT_TABLE(CorvixEntryPoints, VORTELIN_CORVIX_ENTRY_POINTS)
VORTELIN_ENTRY_POINT_TABLE(CorvixDriverEntryPoints, VORTELIN_CORVIX_DRIVER_ENTRY_POINTS)
VORTELIN_ENTRY_POINT_TABLE(QuollEntryPoints, VORTELIN_QUOLL_ENTRY_POINTS)
VORTELIN_ENTRY_POINT_TABLE(TarselEntryPoints, VORTELIN_TARSEL_ENTRY_POINTS)
VORTELIN_ENTRY_POINT_TABLE(VimbraEntryPoints, VORTELIN_VIMBRA_ENTRY_POINTS)
#undef VORTELIN_ENTRY_POINT_TABLE
#undef VORTELIN_ENTRY_POINT_VISIT
#undef VORTELIN_ENTRY_POINT_MEMBER

// What a missing entry point returns: the libraries' own failure result.
inline constexpr int kMissingEntryPoint = -1;

// Calls `entry` when it is bound. A missing initialisation thus reads as "no
// device of that family", a missing getter or setter as a failed call.
template <class Fn, class... Args>
int callEntry(Fn* entry, Args... args) {
    static_assert(std::is_function_v<Fn>, "callEntry takes a bound entry point");
    return entry ? entry(args...) : kMissingEntryPoint;
}

class DeviceApi {
public:
    // The process-wide object: on first use it binds the libraries of the
    // program folder. It is never destroyed and never unloads a library
    // (their threads may run until the process ends). Safe to call from any
    // thread; the object does not change after creation.
    static DeviceApi& Instance();

    // Binds the libraries found in `folder` (by full path), falling back to
    // the system's library search by bare file name. Families are loaded and
    // bound one after the other in kDeviceFamilies order.
    explicit DeviceApi(std::string_view folder);
    // Unloads what this object loaded.
    ~DeviceApi();
    DeviceApi(const DeviceApi&) = delete;
    DeviceApi& operator=(const DeviceApi&) = delete;

    const PlennEntryPoints& plenn() const { return plenn_; }
    const CorvixEntryPoints& corvix() const { return corvix_; }
    const CorvixDriverEntryPoints& corvixDriver() const { return corvixDriver_; }
    const QuollEntryPoints& quoll() const { return quoll_; }
    const TarselEntryPoints& tarsel() const { return tarsel_; }
    const VimbraEntryPoints& vimbra() const { return vimbra_; }

    bool isLoaded(DeviceFamily family) const { return libraryPath(family).size() > 0; }
    // Where the family's library was loaded from; empty when it was not.
    const std::string& libraryPath(DeviceFamily family) const;

    struct EntryPointState {
        std::string_view name;
        bool bound;
    };
    // The family's entry points in binding order (diagnostics and tests).
    std::vector<EntryPointState> entryPoints(DeviceFamily family) const;

private:
    // Calls `action` with the entry-point table of `family` (const or not as `self`).
    template <class Self, class Action>
    static void withTable(Self& self, DeviceFamily family, Action&& action);

    static constexpr std::size_t kSlots = 7;  // indexed by family number
    std::array<void*, kSlots> handles_{};
    std::array<std::string, kSlots> paths_{};
    PlennEntryPoints plenn_;
    CorvixEntryPoints corvix_;
    CorvixDriverEntryPoints corvixDriver_;
    QuollEntryPoints quoll_;
    TarselEntryPoints tarsel_;
    VimbraEntryPoints vimbra_;
};

}  // namespace shell
