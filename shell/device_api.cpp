/*
 * Loads each family's device library and binds its entry-point table by exported name. The
 * constructor walks kDeviceFamilies, tries the folder path and then the bare name, stores handle
 * and path in the slot given by the family number, and fills that family's table through withTable
 * and the table's visit. A library that fails to load leaves its path empty and all its entries
 * null. The destructor closes each non-null handle.
 */
#include "shell/device_api.h"

#include <dlfcn.h>

namespace shell {

namespace {

std::size_t slot(DeviceFamily family) { return static_cast<std::size_t>(family); }

template <class Fn>
void bind(void* library, const char* name, Fn*& entry) {
    // Without a library no dlsym call is made, so every entry of that table ends up null.
    entry = library ? reinterpret_cast<Fn*>(dlsym(library, name)) : nullptr;
}

}  // namespace

template <class Self, class Action>
void DeviceApi::withTable(Self& self, DeviceFamily family, Action&& action) {
    switch (family) {
        case DeviceFamily::Plenn: action(self.plenn_); break;
        case DeviceFamily::Corvix: action(self.corvix_); break;
        case DeviceFamily::CorvixDriver: action(self.corvixDriver_); break;
        case DeviceFamily::Quoll: action(self.quoll_); break;
        case DeviceFamily::Tarsel: action(self.tarsel_); break;
        case DeviceFamily::Vimbra: action(self.vimbra_); break;
        // All has no table, so the action never runs and entryPoints(All) returns an empty list.
        case DeviceFamily::All: break;
    }
}

DeviceApi::DeviceApi(std::string_view folder) {
    std::string base(folder);
    // For example, "bin" becomes "bin/", so the path is "bin/" plus the file name.
    if (!base.empty() && base.back() != '/') base += '/';

    for (DeviceFamily family : kDeviceFamilies) {
        const std::string fileName(libraryFileName(family));
        // The program folder first, then the system's search by bare name.
        std::string path = base + fileName;
        void* library = base.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            path = fileName;
            library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        handles_[slot(family)] = library;
        // An empty path is what isLoaded reads as not loaded.
        paths_[slot(family)] = library ? path : std::string();
        withTable(*this, family, [library](auto& table) {
            table.visit(table, [library](const char* name, auto& entry) { bind(library, name, entry); });
        });
    }
}

DeviceApi::~DeviceApi() {
    for (void* library : handles_) {
        if (library) dlclose(library);
    }
}

const std::string& DeviceApi::libraryPath(DeviceFamily family) const {
    return paths_[slot(family)];
}

std::vector<DeviceApi::EntryPointState> DeviceApi::entryPoints(DeviceFamily family) const {
    std::vector<EntryPointState> out;
    withTable(*this, family, [&out](const auto& table) {
        table.visit(table, [&out](std::string_view name, auto* entry) { out.push_back({name, entry != nullptr}); });
    });
    return out;
}

}  // namespace shell
