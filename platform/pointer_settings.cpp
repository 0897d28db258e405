#include "platform/pointer_settings.h"

#ifdef _WIN32
#include "platform/windows_pointer_settings.h"
#else
#include "platform/gnome_pointer_settings.h"
#include "platform/pointer_settings_store.h"
#endif

namespace platform {

std::unique_ptr<PointerSettings> makeDesktopPointerSettings() {
#ifdef _WIN32
    return std::make_unique<WindowsPointerSettings>();
#else
    if (auto gnome = GnomePointerSettings::create()) return gnome;
    return std::make_unique<PointerSettingsStore>();
#endif
}

}  // namespace platform
