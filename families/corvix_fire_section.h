#pragma once
// The Corvix mouse's fire-macro section ("FireMacroSettingPage_Corvix"): it
// edits the page's fire entries in place and stages them through the page;
// the page's write button sends them with the rest.

#include <functional>
#include <memory>
#include <string_view>

#include "families/corvix_model.h"
#include "kit/ui_lib.h"

namespace families {

struct CorvixFireHooks {
    CorvixModel* model = nullptr;  // the page's model
    // The edited fire entries to the library's staged copy.
    std::function<void()> stage;
    // The colour picker over the page's owner; false when cancelled.
    std::function<bool(kit::ARGB& colour)> chooseColour;
};

class CorvixFireSection : public kit::CContainerUI {
  public:
    // The fire tab was clicked: after a read, show the first entry.
    virtual void FirstShow() = 0;
    // A read brought new entries: the next first show reads them again.
    virtual void ForgetEntries() = 0;
};

// The section for the class a Corvix layout names, nullptr for any other name.
std::unique_ptr<CorvixFireSection> CreateCorvixFireSection(std::string_view className, CorvixFireHooks hooks);

}  // namespace families
