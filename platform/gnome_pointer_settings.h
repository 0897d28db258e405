#pragma once
// GnomePointerSettings: pointer speed, acceleration profile and double-click
// time through GSettings (org.gnome.desktop.peripherals.mouse). GNOME has no
// wheel-lines or one-screen setting; those go to the per-user store.

#include <memory>

#include "platform/pointer_settings.h"
#include "platform/pointer_settings_store.h"

namespace platform {

class GnomePointerSettings : public PointerSettings {
public:
    // nullptr when the schema, or one of the keys used, is not installed, or
    // when GIO has no backend that passes values on to the desktop.
    static std::unique_ptr<GnomePointerSettings> create(PointerSettingsStore store = PointerSettingsStore());
    ~GnomePointerSettings() override;

    PointerLevels read() const override;
    void apply(const PointerLevels& levels) override;
    Applied applied() const override { return {.speed = true, .precision = true, .doubleClick = true}; }

private:
    struct Mouse;
    GnomePointerSettings(std::unique_ptr<Mouse> mouse, PointerSettingsStore store);

    std::unique_ptr<Mouse> mouse_;
    PointerSettingsStore store_;
};

}  // namespace platform
