/*
 * Copies the fields the user edited, named by the edited:: bits in `fields`, from the page's model
 * onto a model just read from the mouse. Every other value stays as the mouse reported it.
 */
#include "mouse/edited_fields.h"

namespace mouse::edited {

void TakeDpiEdit(int level, unsigned fields, const MouseModel& edited, MouseModel& mouse) {
    if (fields & kDpiCurrent) mouse.currentDpiLevel = edited.currentDpiLevel;
    if (fields & kDpiCount) mouse.dpiCount = edited.dpiCount;
    const DpiLevel* from = edited.Level(level);
    DpiLevel* to = mouse.Level(level);
    // A level the models lack, such as -1, skips only the per-level fields; the current level and
    // the count have already been copied.
    if (!from || !to) return;
    if (fields & kDpiValue) to->value = from->value;
    if (fields & kDpiColour) {
        to->red = from->red;
        to->green = from->green;
        to->blue = from->blue;
    }
}

void TakeLightingEdit(unsigned fields, const MouseModel& edited, MouseModel& mouse) {
    if (fields & kLightingMode) mouse.lightingMode = edited.lightingMode;
    if (fields & kLightingSpeed) mouse.lightingSpeed = edited.lightingSpeed;
    if (fields & kLightingExtent) mouse.lightingAllOrHalf = edited.lightingAllOrHalf;
}

}  // namespace mouse::edited
