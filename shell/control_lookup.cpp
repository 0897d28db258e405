/*
 * Implements the untyped name search under a root, the one-line report of missing controls and the
 * filling of numbered control names.
 */
#include "shell/control_lookup.h"

#include <cstdio>

#include "kit/core/container_ui.h"
#include "kit/core/paint_manager_ui.h"

namespace shell {

kit::CControlUI* ControlLookup::FindAny(std::string_view name) const {
    // Searches the root's descendants first when the root is a container, then the root itself by
    // case-insensitive name.
    if (auto* container = dynamic_cast<kit::CContainerUI*>(&root_))
        if (kit::CControlUI* found = container->FindSubControl(name)) return found;
    return kit::EqualsNoCase(root_.GetName(), name) ? &root_ : nullptr;
}

void ControlLookup::ReportMissing(std::string_view page) const {
    if (missing_.empty()) return;
    std::string names;
    for (const std::string& name : missing_) names += (names.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "%.*s: layout lacks %s\n", static_cast<int>(page.size()), page.data(),
                 names.c_str());
}

std::string NumberedName(std::string_view pattern, int number) {
    // Only the first "%d" is replaced: ("slot_%d", 3) gives "slot_3", and a pattern without it
    // comes back unchanged.
    const std::size_t at = pattern.find("%d");
    if (at == std::string_view::npos) return std::string(pattern);
    return std::string(pattern.substr(0, at)) + std::to_string(number) +
           std::string(pattern.substr(at + 2));
}

}  // namespace shell
