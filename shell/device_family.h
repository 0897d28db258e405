#pragma once
// The six controller families the program knows, numbered as the worker and
// the pages number them; 0 stands for all families where a family is asked for.

#include <array>
#include <string_view>

namespace shell {

enum class DeviceFamily : int {
    All = 0,
    Plenn = 1,  // keyboard
    Corvix = 2,
    CorvixDriver = 3,
    Quoll = 4,
    Tarsel = 5,
    Vimbra = 6,
};

// The order in which families are loaded, connected and read.
inline constexpr std::array<DeviceFamily, 6> kDeviceFamilies{
    DeviceFamily::Plenn, DeviceFamily::Corvix, DeviceFamily::CorvixDriver,
    DeviceFamily::Quoll, DeviceFamily::Tarsel, DeviceFamily::Vimbra};

constexpr std::string_view familyName(DeviceFamily family) {
    switch (family) {
        case DeviceFamily::All: return "All";
        case DeviceFamily::Plenn: return "Plenn";
        case DeviceFamily::Corvix: return "Corvix";
        case DeviceFamily::CorvixDriver: return "Corvix driver";
        case DeviceFamily::Quoll: return "Quoll";
        case DeviceFamily::Tarsel: return "Tarsel";
        case DeviceFamily::Vimbra: return "Vimbra";
    }
    return {};
}

// The file name of a family's device library; empty for All.
constexpr std::string_view libraryFileName(DeviceFamily family) {
    switch (family) {
        case DeviceFamily::All: return {};
        case DeviceFamily::Plenn: return "libHalvaneIT_Plenn.so";
        case DeviceFamily::Corvix: return "libHalvaneIT_Corvix.so";
        case DeviceFamily::CorvixDriver: return "libHalvaneIT_Corvix_Driver.so";
        case DeviceFamily::Quoll: return "libHalvaneIT_Quoll.so";
        case DeviceFamily::Tarsel: return "libHalvaneIT_Tarsel.so";
        case DeviceFamily::Vimbra: return "libHalvaneIT_Vimbra.so";
    }
    return {};
}

}  // namespace shell
