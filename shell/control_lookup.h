#pragma once
// Finds a page's controls by name once, at initialisation, and remembers the
// names that were missing so that the page reports them once instead of
// checking at every use.

#include <string>
#include <string_view>
#include <vector>

#include "kit/core/control_ui.h"

namespace shell {

class ControlLookup {
  public:
    explicit ControlLookup(kit::CControlUI& root) : root_(root) {}

    // The control of that name and class (through the kit's interface
    // names: "Button", "Option", "Slider", ...), or nullptr, noted as missing.
    template <class T>
    T* Find(std::string_view name, std::string_view interface) {
        if (kit::CControlUI* control = FindAny(name))
            if (void* found = control->GetInterface(interface)) return static_cast<T*>(found);
        missing_.emplace_back(name);
        return nullptr;
    }
    // Any control of that name, nullptr when there is none (not noted).
    kit::CControlUI* FindAny(std::string_view name) const;
    // Like Find, but a missing control is expected and not noted.
    template <class T>
    T* FindOptional(std::string_view name, std::string_view interface) const {
        if (kit::CControlUI* control = FindAny(name))
            if (void* found = control->GetInterface(interface)) return static_cast<T*>(found);
        return nullptr;
    }

    const std::vector<std::string>& Missing() const { return missing_; }
    // One line on standard error naming every missing control, if any.
    void ReportMissing(std::string_view page) const;

  private:
    kit::CControlUI& root_;
    std::vector<std::string> missing_;
};

// "prefix%dsuffix" with the number filled in.
std::string NumberedName(std::string_view pattern, int number);

}  // namespace shell
