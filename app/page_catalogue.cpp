#include "app/page_catalogue.h"

#include "families/dialog_key_setting.h"
#include "families/dialog_mouse_corvix_driver_setting.h"
#include "families/dialog_mouse_corvix_setting.h"
#include "families/dialog_mouse_tarsel_setting.h"
#include "families/dialog_mouse_vimbra_setting.h"
#include "kit/core/ui_attributes.h"
#include "quoll_page/dialog_mouse_quoll_setting.h"

namespace shell {

std::unique_ptr<DevicePage> CreateDevicePage(std::string_view tag, kit::WindowHandle owner) {
    using kit::EqualsNoCase;
    if (EqualsNoCase(tag, "KeyboardPage")) return std::make_unique<CDialogKeySetting>(owner);
    if (EqualsNoCase(tag, "MousePageCorvix"))
        return std::make_unique<CDialogMouseCorvixSetting>(owner);
    if (EqualsNoCase(tag, "MousePageCorvixDriver"))
        return std::make_unique<CDialogMouseCorvixDriverSetting>(owner);
    if (EqualsNoCase(tag, "MousePageQuoll"))
        return std::make_unique<CDialogMouseQuollSetting>(owner);
    if (EqualsNoCase(tag, "MousePageTarsel"))
        return std::make_unique<CDialogMouseTarselSetting>(owner);
    if (EqualsNoCase(tag, "MousePageVimbra"))
        return std::make_unique<CDialogMouseVimbraSetting>(owner);
    return nullptr;
}

}  // namespace shell
