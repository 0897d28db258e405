#pragma once
// The controller families the program knows, numbered as the worker and the
// pages number them; 0 stands for all families where a family is asked for.
// Their facts come from the one family table (halvaneit_families.def).

#include <array>
#include <string_view>

#include "halvaneit_families.h"

namespace shell {

enum class DeviceFamily : int {
    All = 0,
#define HALVANEIT_FAMILY(id, number, ...) id = number,
#include "halvaneit_families.def"
};

// The order in which families are loaded, connected and read.
inline constexpr std::array<DeviceFamily, halvaneit::kFamilies.size()> kDeviceFamilies{
#define HALVANEIT_FAMILY(id, ...) DeviceFamily::id,
#include "halvaneit_families.def"
};

// The family's row in the table; nullptr for All.
constexpr const halvaneit::FamilyRow* familyRow(DeviceFamily family) {
    return halvaneit::familyRow(static_cast<int>(family));
}

constexpr std::string_view familyName(DeviceFamily family) {
    if (family == DeviceFamily::All) return "All";
    const halvaneit::FamilyRow* row = familyRow(family);
    return row ? row->name : std::string_view{};
}

// The file name of a family's device library; empty for All.
constexpr std::string_view libraryFileName(DeviceFamily family) {
    const halvaneit::FamilyRow* row = familyRow(family);
    return row ? row->libraryFile : std::string_view{};
}

}  // namespace shell
