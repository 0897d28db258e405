#pragma once
// What the Quoll page's panels share: the program-wide model, the page's own
// state between an edit and its write, and the page's services. Panels live
// on the user-interface thread only.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "kit/core/ui_types.h"
#include "quoll_page/quoll_model.h"

namespace quoll_page {

// Page members that a write request reads.
struct QuollPageState {
    int dpiLevelBeingWritten = -1;  // 1-based; -1: only the current level and the count
    int keySlotBeingWritten = 0;
    int keyCount = 0;
    std::string filePath;  // the next save, import or reset
    std::vector<std::string> dpiValues;
    bool singleProfileTab = false;
    std::array<bool, kRapidFireEntries> rapidFireContinue{};  // the boxes' states
    int stripEffectBeingWritten = 0;  // the light-strip effect a colour write sends
};

struct QuollPageContext {
    QuollModel& model;
    QuollPageState& state;
    // Raises "WRITE_QuollDATA" with the kind.
    std::function<void(int kind)> requestWrite;
    // Runs the colour picker over the page's owner; false when cancelled.
    std::function<bool(kit::ARGB& colour)> chooseColour;
};

}  // namespace quoll_page
