#pragma once
// WindowsPointerSettings: the current user's pointer settings in the
// registry ("Control Panel\Mouse", "Control Panel\Desktop") and the matching
// system parameters. Windows has a setting for every value.

#include "platform/pointer_settings.h"

namespace platform {

class WindowsPointerSettings : public PointerSettings {
public:
    PointerLevels read() const override;
    void apply(const PointerLevels& levels) override;
    Applied applied() const override {
        return {.speed = true, .precision = true, .doubleClick = true, .wheel = true};
    }
};

}  // namespace platform
