#include "platform/pointer_settings.h"

#include "platform/gnome_pointer_settings.h"
#include "platform/pointer_settings_store.h"

namespace platform {

std::unique_ptr<PointerSettings> makeDesktopPointerSettings() {
    if (auto gnome = GnomePointerSettings::create()) return gnome;
    return std::make_unique<PointerSettingsStore>();
}

}  // namespace platform
