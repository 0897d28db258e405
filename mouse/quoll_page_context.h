#pragma once
// What a mouse page's panels share: the page's model, the page's own state
// between an edit and its write, and the page's services. The shared panels
// see a MouseModel; the Quoll sections see the whole Quoll model. Panels
// live on the user-interface thread only.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "kit/core/ui_types.h"
#include "mouse/quoll_model.h"

namespace mouse {

// Page members that a write request reads.
struct MousePageState {
    int dpiLevelBeingWritten = -1;  // 1-based; -1: only the current level and the count
    int keySlotBeingWritten = 0;
    int keyCount = 0;
    std::string filePath;  // the next save, import or reset
    int defaultFileChosen = 0;  // 1..3: the default file of the last reset button
    std::vector<std::string> dpiValues;
    bool singleProfileTab = false;
    std::array<bool, kRapidFireEntries> rapidFireContinue{};  // the boxes' states
    int stripEffectBeingWritten = 0;  // the light-strip effect a colour write sends
    // What the next write request's edit changed (edited_fields.h); the page
    // takes it with the request and clears it.
    unsigned editedFields = 0;
};
using QuollPageState = MousePageState;

struct MousePageContext {
    MouseModel& model;
    MousePageState& state;
    // Raises the family's write notification with the request code.
    std::function<void(int kind)> requestWrite;
    // Runs the colour picker over the page's owner; false when cancelled.
    std::function<bool(kit::ARGB& colour)> chooseColour;
};

struct QuollPageContext : MousePageContext {
    QuollPageContext(QuollModel& quollModel, MousePageState& pageState,
                     std::function<void(int kind)> write,
                     std::function<bool(kit::ARGB& colour)> colour)
        : MousePageContext{quollModel, pageState, std::move(write), std::move(colour)},
          model(quollModel) {}
    // The same object as the base's, with the Quoll-only fields in view.
    QuollModel& model;
};

}  // namespace mouse
