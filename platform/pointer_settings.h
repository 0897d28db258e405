#pragma once
// The pointer settings every device page shows and changes. Where the
// desktop has a setting of its own (pointer speed, acceleration, double-click
// time) the value goes there; the rest is kept in a per-user store, and
// applied() tells the pages which values the desktop really follows so they
// can say so.

#include <memory>

#include "platform/pointer_levels.h"

namespace platform {

class PointerSettings {
public:
    // Which fields reach the desktop; the others are only kept.
    struct Applied {
        bool speed = false;
        bool precision = false;
        bool doubleClick = false;
        bool wheel = false;

        bool any() const { return speed || precision || doubleClick || wheel; }
        bool all() const { return speed && precision && doubleClick && wheel; }
        bool operator==(const Applied&) const = default;
    };

    virtual ~PointerSettings() = default;

    // The current values; whatever cannot be read keeps its program default.
    virtual PointerLevels read() const = 0;
    // Hands every value to where it is kept. Failures are not reported: the
    // pages apply after each change and have nothing better to offer.
    virtual void apply(const PointerLevels& levels) = 0;
    virtual Applied applied() const = 0;
};

// The backend for this desktop: its own settings where it has them (the
// GNOME peripherals schema when it is installed), else the per-user store.
std::unique_ptr<PointerSettings> makeDesktopPointerSettings();

}  // namespace platform
